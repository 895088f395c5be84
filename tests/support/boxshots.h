// Message boxes answered from the input script and photographed as each
// waits for its key, so that a test can check what every box showed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "support/screentext.h"

namespace fixture {

struct BoxShots {
    std::string dir; // where the shots go
    int asked = 0, taken = 0;

    // Queues one answer per character, each for the next box that waits for
    // a key, which is photographed first: ' ' any key (Space), 'e' Esc,
    // 'y' and 'n' for questions.
    void Answer(const std::string &keys) {
        for (char c : keys) {
            std::string shot = dir + "/box" + std::to_string(asked++) + ".png";
            PlatformPushInputLine(("shot " + shot).c_str());
            PlatformPushInputLine(c == ' '   ? "key Space"
                                  : c == 'e' ? "key Esc"
                                  : c == 'y' ? "key y"
                                             : "key n");
        }
    }
    // The boxes shown since the last call, each with its two lines (an
    // empty second line for a box of one line).
    testing::AssertionResult Boxes(const std::vector<std::pair<std::string, std::string>> &want) {
        int shown = taken;
        while (std::filesystem::exists(dir + "/box" + std::to_string(shown) + ".png"))
            shown++;
        std::string bad;
        if (shown - taken != static_cast<int>(want.size()))
            bad =
                std::to_string(shown - taken) + " boxes shown, " + std::to_string(want.size()) + " expected";
        for (int i = 0; i < static_cast<int>(want.size()) && i < shown - taken; i++) {
            auto pic = ReadScreenShot(dir + "/box" + std::to_string(taken + i) + ".png");
            for (const std::string &line : {want[i].first, want[i].second})
                if (!ShowsText(pic, line)) bad += "; box " + std::to_string(i) + " lacks \"" + line + "\"";
        }
        taken = shown;
        if (bad.empty()) return testing::AssertionSuccess();
        return testing::AssertionFailure() << bad;
    }
};

} // namespace fixture
