// No module of src/ includes, through others, a module that includes it.
// A module is a folder/name pair: name.h with name.cpp; a .cpp file without a
// header of its own belongs to its folder's main module (folder/folder), and
// a header without a .cpp is a module by itself.  The same rule as
// scripts/module-cycles.py, which prints the edges of a cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/wadwriter.h"

namespace fs = std::filesystem;

namespace {

using Graph = std::map<std::string, std::set<std::string>>;

std::string StemModule(const std::string &path) {
    fs::path p(path);
    return p.parent_path().generic_string() + "/" + p.stem().string();
}

// The include graph between the modules of the tree at root.
Graph ModuleGraph(const fs::path &root) {
    std::vector<std::string> files;
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
            files.push_back(fs::relative(e.path(), root).generic_string());
    std::set<std::string> modules;
    for (const std::string &f : files)
        if (fs::path(f).extension() == ".h") modules.insert(StemModule(f));
    auto owner = [&](const std::string &f) {
        std::string m = StemModule(f);
        if (modules.count(m)) return m;
        fs::path folder = fs::path(f).parent_path();
        std::string main = folder.generic_string() + "/" + folder.filename().string();
        return modules.count(main) ? main : m;
    };
    const std::regex include(R"re(#include\s+"([^"]+)")re");
    Graph edges;
    for (const std::string &f : files) {
        std::ifstream in(root / f);
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include)) continue;
            std::string target = m[1];
            if (!fs::exists(root / target)) {
                target = (fs::path(f).parent_path() / target).lexically_normal().generic_string();
                if (!fs::exists(root / target)) continue; // a system or generated header
            }
            std::string from = owner(f), to = owner(target);
            if (from != to) edges[from].insert(to);
        }
    }
    return edges;
}

// The groups of more than one module that reach each other (Tarjan).
std::vector<std::vector<std::string>> Cycles(const Graph &edges) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> groups;
    std::function<void(const std::string &)> visit = [&](const std::string &v) {
        index[v] = low[v] = static_cast<int>(index.size());
        stack.push_back(v);
        onStack.insert(v);
        auto it = edges.find(v);
        if (it != edges.end())
            for (const std::string &w : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w))
                    low[v] = std::min(low[v], index[w]);
            }
        if (low[v] != index[v]) return;
        std::vector<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        } while (w != v);
        if (group.size() > 1) {
            std::sort(group.begin(), group.end());
            groups.push_back(group);
        }
    };
    for (const auto &[v, _] : edges)
        if (!index.count(v)) visit(v);
    return groups;
}

std::string Describe(const std::vector<std::vector<std::string>> &cycles, const Graph &edges) {
    std::string text;
    for (const auto &group : cycles)
        for (const std::string &m : group) {
            text += m + " ->";
            for (const std::string &to : edges.at(m))
                if (std::count(group.begin(), group.end(), to)) text += " " + to;
            text += "\n";
        }
    return text;
}

void WriteTree(const fs::path &root, const std::map<std::string, std::string> &files) {
    for (const auto &[name, text] : files) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
    }
}

} // namespace

TEST(ModuleCycles, TheRuleFindsTheCyclesOfSmallTrees) {
    struct Case {
        const char *what;
        std::map<std::string, std::string> files;
        size_t cycles;
    };
    const Case cases[] = {
        {"a pair that includes a lower pair",
         {{"a/a.h", ""},
          {"a/a.cpp", "#include \"b/b.h\"\n"},
          {"b/b.h", ""},
          {"b/b.cpp", "#include \"b/b.h\"\n"}},
         0},
        {"two pairs that include each other from their .cpp files",
         {{"a/a.h", ""},
          {"a/a.cpp", "#include \"b/b.h\"\n"},
          {"b/b.h", ""},
          {"b/b.cpp", "#include \"a/a.h\"\n"}},
         1},
        {"a .cpp without its own header counts as its folder's main module",
         {{"a/a.h", ""}, {"a/extra.cpp", "#include \"b/b.h\"\n"}, {"b/b.h", "#include \"a/a.h\"\n"}},
         1},
        {"the same .cpp with a header of its own is a module apart",
         {{"a/a.h", ""},
          {"a/extra.h", ""},
          {"a/extra.cpp", "#include \"b/b.h\"\n"},
          {"b/b.h", "#include \"a/a.h\"\n"}},
         0},
        {"a header-only module that includes back",
         {{"a/a.h", ""}, {"a/a.cpp", "#include \"a/state.h\"\n"}, {"a/state.h", "#include \"a/a.h\"\n"}},
         1},
        {"a longer circle through three folders",
         {{"a/a.h", "#include \"b/b.h\"\n"},
          {"b/b.h", "#include \"c/c.h\"\n"},
          {"c/c.cpp", "#include \"a/a.h\"\n"},
          {"c/c.h", ""}},
         1},
        {"system and missing headers are no edges",
         {{"a/a.h", "#include <vector>\n#include \"generated/font.h\"\n"},
          {"a/a.cpp", "#include \"a/a.h\"\n"}},
         0},
    };
    for (const Case &c : cases) {
        fs::path root = fixture::TempDir("cycles");
        WriteTree(root, c.files);
        Graph edges = ModuleGraph(root);
        EXPECT_EQ(Cycles(edges).size(), c.cycles) << c.what << "\n" << Describe(Cycles(edges), edges);
        fs::remove_all(root);
    }
}

TEST(ModuleCycles, NoModuleOfTheProgramIncludesOneThatIncludesIt) {
    Graph edges = ModuleGraph(fs::path(TALVERIN_SOURCE_DIR) / "src");
    ASSERT_FALSE(edges.empty());
    auto cycles = Cycles(edges);
    EXPECT_TRUE(cycles.empty()) << Describe(cycles, edges);
}
