// Saving a level as a patch WAD of exactly one level: its marker and its ten
// entries, with the derived data rebuilt when the geometry changed.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "levels/levels.h"
#include "levels/records.h"
#include "levels/save.h"
#include "levels/saveui.h"
#include "memory/memory.h"
#include "nodes/nodes.h"
#include "platform/system.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {

// The ten entries after the marker, in their fixed order.
const char *const kEntryNames[10] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                     "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};
enum {
    E_THINGS,
    E_LINEDEFS,
    E_SIDEDEFS,
    E_VERTEXES,
    E_SEGS,
    E_SSECTORS,
    E_NODES,
    E_SECTORS,
    E_REJECT,
    E_BLOCKMAP
};

using Bytes = std::vector<uint8_t>;

// Fills a buffer sized once for the whole entry, field by field in the
// entry's little-endian layout; the entry is then written in one call.
struct Put {
    uint8_t *p;
    void N16(int v) {
        p[0] = static_cast<uint8_t>(v & 0xff);
        p[1] = static_cast<uint8_t>((v >> 8) & 0xff);
        p += 2;
    }
    void N32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        p[0] = static_cast<uint8_t>(u & 0xff);
        p[1] = static_cast<uint8_t>((u >> 8) & 0xff);
        p[2] = static_cast<uint8_t>((u >> 16) & 0xff);
        p[3] = static_cast<uint8_t>(u >> 24);
        p += 4;
    }
    void Name(const char *name) {
        std::memcpy(p, name, 8);
        p += 8;
    }
};

int32_t WriteBuffer(FILE *file, const Bytes &b) {
    WriteBytes(file, b.data(), static_cast<int32_t>(b.size()));
    return static_cast<int32_t>(b.size());
}

// The master entry to copy an unchanged entry from.  It is looked for at its
// place after the marker; when that entry has another name or lies past the
// next level's marker (a level whose entries are missing or out of order),
// among the level's own entries (the marker and up to ten after it, before
// the next marker).  Null when the level has no such entry: it is then
// written empty.
MDirPtr CopySource(int entry) {
    const char *name = kEntryNames[entry];
    MDirPtr m = Level;
    for (int i = 0; m && i <= entry; i++) {
        m = m->next;
        if (m && IsLevelName(m->dir.name)) m = nullptr;
    }
    if (m && std::strncmp(m->dir.name, name, 8) == 0) return m;
    return FindLevelEntry(Level, name);
}

// Copies an entry byte for byte into the output; returns its size.
int32_t CopyEntry(FILE *file, int entry) {
    MDirPtr m = CopySource(entry);
    if (!m || m->dir.size == 0) return 0;
    CheckEntryInFile(m->wadfile, m->dir.start, m->dir.size);
    BasicWadSeek(m->wadfile, m->dir.start);
    CopyBytes(file, m->wadfile->fileinfo, m->dir.size);
    return m->dir.size;
}

// One level array in its entry's layout.
int32_t WriteRecords(FILE *file, int kind, const void *recs, int16_t count) {
    Bytes b(size_t(count) * size_t(EntryRecordSize(kind)));
    EncodeRecords(kind, recs, count, b.data());
    return WriteBuffer(file, b);
}

int32_t WriteThings(FILE *file) {
    ObjectsNeeded(KIND_THING, 0);
    return WriteRecords(file, KIND_THING, Things, NumThings);
}

int32_t WriteLineDefs(FILE *file) {
    ObjectsNeeded(KIND_LINEDEF, 0);
    return WriteRecords(file, KIND_LINEDEF, LineDefs, NumLineDefs);
}

int32_t WriteSideDefs(FILE *file) {
    ObjectsNeeded(KIND_SIDEDEF, 0);
    return WriteRecords(file, KIND_SIDEDEF, SideDefs, NumSideDefs);
}

int32_t WriteVertexes(FILE *file, int16_t from = 0) {
    ObjectsNeeded(KIND_VERTEX, 0);
    return WriteRecords(file, KIND_VERTEX, Vertexes + from, static_cast<int16_t>(NumVertexes - from));
}

int32_t WriteSectors(FILE *file) {
    ObjectsNeeded(KIND_SECTOR, 0);
    return WriteRecords(file, KIND_SECTOR, Sectors, NumSectors);
}

// Writes the seg list, releasing each seg after it.
int32_t WriteSegs(FILE *file) {
    size_t count = 0;
    for (SEPtr s = Segs; s; s = s->next)
        count++;
    Bytes b(count * 12);
    Put out{b.data()};
    SEPtr s = Segs;
    while (s) {
        out.N16(s->start), out.N16(s->end), out.N16(s->angle);
        out.N16(s->linedef), out.N16(s->flip), out.N16(s->dist);
        SEPtr next = s->next;
        FreeFarMemory(s);
        s = next;
    }
    Segs = LastSeg = nullptr;
    return WriteBuffer(file, b);
}

int32_t WriteSSectors(FILE *file) {
    size_t count = 0;
    for (SSPtr s = SSectors; s; s = s->next)
        count++;
    Bytes b(count * 4);
    Put out{b.data()};
    SSPtr s = SSectors;
    while (s) {
        out.N16(s->num), out.N16(s->first);
        SSPtr next = s->next;
        FreeMemory(s);
        s = next;
    }
    SSectors = LastSSector = nullptr;
    return WriteBuffer(file, b);
}

// Gives the vertex array back its size before the node builder added to it.
void RestoreVertexes(int16_t count) {
    if (NumVertexes == count) return;
    ObjectsNeeded(KIND_VERTEX, 0);
    ResizeLevelArray(KIND_VERTEX, count);
}

// The file being written and the file it replaces when complete: the old
// file stays as it was until then, whatever goes wrong in between.
std::string TempName, TargetName;

// The entries' sizes in the file of the last completed save.
int32_t SavedSizes[10] = {};

// The open patch WAD that the next save into its name keeps as a backup.
WadPtr BackupWad = nullptr;
std::string BackupFor, BackupAs;

// The backup the save of outfile is to make: the open WAD, or none.
WadPtr TakeSaveBackup(const char *outfile, std::string &backup) {
    WadPtr keep = nullptr;
    if (BackupWad && BackupFor == outfile)
        for (WadPtr w = WadFileList; w; w = w->next)
            if (w == BackupWad) keep = w;
    backup = BackupAs;
    BackupWad = nullptr;
    return keep;
}

// Puts the new file in place; with a backup to make, the old file keeps
// being read under the backup name.  A deferred save only closes it.
void ReplaceOldFile(FILE *file, const char *outfile, WadPtr keep, const std::string &backup) {
    if (SaveLevelsDeferred) {
        if (PlatformCloseFileForLater(file, TempName, TargetName) != 0) ProgError("error writing to file");
        return;
    }
    if (!keep) {
        if (PlatformReplaceFile(file, TempName, TargetName) != 0) ProgError("error writing to file");
        return;
    }
    switch (PlatformReplaceFileKeepingOld(file, TempName, TargetName, backup.c_str())) {
    case 0:
        break;
    case PLATFORM_BACKUP_NOT_DELETED:
        ProgError("could not delete file \"%s\"", backup.c_str());
    case PLATFORM_BACKUP_NOT_RENAMED:
        ProgError("could not rename \"%s\" to \"%s\"", outfile, backup.c_str());
    default:
        ProgError("error writing to file");
    }
    // Its stream reads the same file under the new name.
    char *newname = static_cast<char *>(GetFarMemory(static_cast<uint32_t>(backup.size() + 1)));
    std::memcpy(newname, backup.c_str(), backup.size() + 1);
    FreeFarMemory(keep->filename);
    keep->filename = newname;
}

// A save that cannot give the game a usable level: nothing is written, the
// old file stays as it was, and the level stays marked as changed.
Bool RefuseSave(FILE *file, const char * /*outfile*/, int16_t oldnumvertexes, const char *line1,
                const char *line2) {
    PlatformAbandonFile(file, TempName);
    RestoreVertexes(oldnumvertexes);
    ObjectsNeeded(0);
    LogMessage("\nError: %s %s\n\n", line1, line2);
    Beep();
    SaveUiWarning(line1, line2);
    return 0;
}

// A vertex that the node builder adds where it cuts a seg: appended to the
// level's array as it is given, off the editor's grid.
int32_t AddNodesVertex(int16_t x, int16_t y) {
    ObjectsNeeded(KIND_VERTEX, 0);
    if (!ResizeLevelArray(KIND_VERTEX, int32_t(NumVertexes) + 1)) return -1;
    MadeChanges = 1;
    Vertexes[NumVertexes - 1] = {x, y};
    return NumVertexes - 1;
}

// The node builder's counters and meter, on the progress screen.
void DrawNodesProgress(int objtype, int32_t count, int32_t count2, double meter) {
    SaveUiCounters(objtype, count, count2);
    if (objtype == KIND_SSECTOR) SaveUiMeter(SAVEUI_NODES, meter);
}

} // namespace

namespace {

// The nodes of a subtree.
size_t CountNodes(const Node *node) {
    size_t n = 1;
    if (!(node->child1 & NF_SSECTOR)) n += CountNodes(node->node1);
    if (!(node->child2 & NF_SSECTOR)) n += CountNodes(node->node2);
    return n;
}

// The nodes under node, children first, put at out.
void PutNodes(Put &out, Node *node) {
    if (!(node->child1 & NF_SSECTOR)) {
        PutNodes(out, node->node1);
        node->child1 = static_cast<uint16_t>(node->node1->num);
    }
    if (!(node->child2 & NF_SSECTOR)) {
        PutNodes(out, node->node2);
        node->child2 = static_cast<uint16_t>(node->node2->num);
    }
    node->num = static_cast<int16_t>(NumNodes++);
    out.N16(node->x), out.N16(node->y), out.N16(node->dx), out.N16(node->dy);
    out.N16(node->maxy1), out.N16(node->miny1), out.N16(node->minx1), out.N16(node->maxx1);
    out.N16(node->maxy2), out.N16(node->miny2), out.N16(node->minx2), out.N16(node->maxx2);
    out.N16(node->child1), out.N16(node->child2);
}

} // namespace

// Releases whatever the node builder made, without writing it.
void ForgetBuilderResults() {
    for (SEPtr s = Segs; s;) {
        SEPtr next = s->next;
        FreeFarMemory(s);
        s = next;
    }
    Segs = LastSeg = nullptr;
    for (SSPtr s = SSectors; s;) {
        SSPtr next = s->next;
        FreeMemory(s);
        s = next;
    }
    SSectors = LastSSector = nullptr;
    ForgetNodes(Nodes);
    Nodes = nullptr;
    NumSegs = NumSSectors = NumNodes = 0;
}

bool SaveLevelsDeferred = false;

void SetSaveBackup(WadPtr wad, const char *outfile, const char *backup) {
    BackupWad = wad;
    BackupFor = outfile;
    BackupAs = backup;
}

void SaveNodes(FILE *file, Node *node) {
    if (!node) return;
    // One write for the whole tree.
    Bytes b(CountNodes(node) * 28);
    Put out{b.data()};
    PutNodes(out, node);
    WriteBuffer(file, b);
}

void ForgetNodes(Node *node) {
    if (!node) return;
    if (!(node->child1 & NF_SSECTOR)) ForgetNodes(node->node1);
    if (!(node->child2 & NF_SSECTOR)) ForgetNodes(node->node2);
    FreeMemory(node);
}

namespace {

// Why a level cannot be given to the game.
struct Refusal {
    char line1[100];
};

// Writes the level into file as a patch WAD of exactly this level, from the
// header to the directory's offset; the file stays open.  The derived data
// is rebuilt when the geometry changed: with ask, only when Expert is set or
// the user agrees.  rebuilt tells whether it was.  False when the level
// cannot be given to the game; the node builder's lists are then released
// and the reason is in why.  The vertices that the node builder added stay
// in the level either way; the caller restores the count.
bool WriteLevel(FILE *file, bool ask, Refusal &why, Bool &rebuilt, Bool &blockmaptoolarge,
                int32_t (&sizes)[10]) {
    char levelname[9];
    EntryName(levelname, Level->dir.name);
    Bytes header(12);
    std::memcpy(header.data(), "PWAD", 4);
    Put h{header.data() + 4};
    h.N32(11);
    h.N32(11); // the directory offset, filled in at the end
    int32_t pos = WriteBuffer(file, header);
    std::fill(sizes, sizes + 10, 0);

    sizes[E_THINGS] = WriteThings(file);

    ObjectsNeeded(KIND_VERTEX, 0);
    MapMinX = MapMinY = 32767;
    MapMaxX = MapMaxY = -32767;
    for (int n = 0; n < NumVertexes; n++) {
        if (Vertexes[n].x < MapMinX) MapMinX = Vertexes[n].x;
        if (Vertexes[n].x > MapMaxX) MapMaxX = Vertexes[n].x;
        if (Vertexes[n].y < MapMinY) MapMinY = Vertexes[n].y;
        if (Vertexes[n].y > MapMaxY) MapMaxY = Vertexes[n].y;
    }

    Bool rebuild = MadeMapChanges && (!ask || Expert || SaveUiConfirmRebuild());
    rebuilt = rebuild;
    // What a build leaves as it is goes to the file first (the builder only
    // adds vertices after the others); a batch save has the disk start
    // writing it while the nodes are built.
    sizes[E_LINEDEFS] = WriteLineDefs(file);
    sizes[E_SIDEDEFS] = WriteSideDefs(file);
    sizes[E_VERTEXES] = MadeMapChanges ? WriteVertexes(file) : CopyEntry(file, E_VERTEXES);
    const int16_t firstnew = NumVertexes; // the first vertex the node builder adds
    if (rebuild) {
        if (SaveLevelsDeferred) PlatformStartWriting(file);
        SaveUiProgressScreen();

        // Every LineDef must join two existing vertices before segs are made
        // of it and the BLOCKMAP reads its ends.
        ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
        for (int n = 0; n < NumLineDefs; n++) {
            if (LineDefs[n].start < 0 || LineDefs[n].start >= NumVertexes || LineDefs[n].end < 0 ||
                LineDefs[n].end >= NumVertexes) {
                std::snprintf(why.line1, 80, "Cannot save %s: LineDef #%d has no valid vertices.", levelname,
                              n);
                return false;
            }
        }

        SEPtr seglist = MakeSegList();

        NodesNewVertex = AddNodesVertex;
        NodesProgress = SaveUiDraws() ? DrawNodesProgress : nullptr;
        ShowProgress(KIND_VERTEX);
        ShowProgress(KIND_SIDEDEF);
        LogMessage(": Starting Nodes builder...\n");
        LogMessage("\tNumber of Vertices: %d\n", NumVertexes);
        LogMessage("\tNumber of Segs:     %d\n", NumSegs);

        ObjectsNeeded(KIND_VERTEX, 0);
        NodesTooLarge = 0;
        lastnodeline = nullptr;
        Nodes = nullptr;
        uint16_t ssector;
        int made = PreciseNodes ? CreatePreciseNodes(&Nodes, &ssector, seglist)
                                : CreateNodes(&Nodes, &ssector, seglist);
        if (!made) {
            Beep(), Beep(), Beep();
            LogMessage("\nError: CreateNodes failed!\n\n");
            Beep(), Beep(), Beep();
        }
        if (NodesTooLarge) {
            ForgetBuilderResults();
            std::snprintf(why.line1, sizeof why.line1,
                          "Cannot save %s: its nodes need more than 32767 vertices or segs.", levelname);
            return false;
        }
        LogMessage(": Nodes created OK.\n");
        LogMessage("\tNumber of Vertices: %d\n", NumVertexes);
        LogMessage("\tNumber of SideDefs: %d\n", NumSideDefs);
        LogMessage("\tNumber of Segs:     %d\n", NumSegs);
        LogMessage("\tNumber of SSectors: %d\n", NumSSectors);
        SaveUiMeter(SAVEUI_NODES, 1.0);
    }

    if (rebuild) {
        sizes[E_VERTEXES] += WriteVertexes(file, firstnew);
        sizes[E_SEGS] = WriteSegs(file);
        sizes[E_SSECTORS] = WriteSSectors(file);
        NumNodes = 0;
        SaveNodes(file, Nodes);
        sizes[E_NODES] = NumNodes * 28;
        ForgetNodes(Nodes);
        Nodes = nullptr;
    } else {
        sizes[E_SEGS] = CopyEntry(file, E_SEGS);
        sizes[E_SSECTORS] = CopyEntry(file, E_SSECTORS);
        sizes[E_NODES] = CopyEntry(file, E_NODES);
    }
    sizes[E_SECTORS] = WriteSectors(file);
    blockmaptoolarge = 0;
    if (rebuild) {
        sizes[E_REJECT] = WriteReject(file);
        sizes[E_BLOCKMAP] = WriteBlockmap(file, &blockmaptoolarge, PreciseNodes != 0);
    } else {
        sizes[E_REJECT] = CopyEntry(file, E_REJECT);
        sizes[E_BLOCKMAP] = CopyEntry(file, E_BLOCKMAP);
    }

    Bytes dir(11 * 16);
    Put d{dir.data()};
    d.N32(12);
    d.N32(0);
    d.Name(Level->dir.name);
    for (int k = 0; k < 10; k++) {
        char name[8] = {};
        std::memcpy(name, kEntryNames[k], std::strlen(kEntryNames[k]));
        d.N32(pos);
        d.N32(sizes[k]);
        d.Name(name);
        pos += sizes[k];
    }
    WriteBuffer(file, dir);
    if (std::fseek(file, 8, SEEK_SET) != 0) ProgError("error writing to file");
    Bytes offset(4);
    Put{offset.data()}.N32(pos);
    WriteBuffer(file, offset);
    return true;
}

} // namespace

Bool SaveLevelData(const char *outfile) {
    if (!Level) ProgError("BUG: no level to save (this is a BUG!)");
    char levelname[9];
    EntryName(levelname, Level->dir.name);

    SaveUiMessage("Saving data to \"%s\"...", outfile);
    LogMessage(": Saving data to \"%s\"...\n", outfile);
    int16_t oldnumvertexes = NumVertexes;
    std::string backup;
    WadPtr keep = TakeSaveBackup(outfile, backup);

    FILE *file = PlatformCreateFileBeside(outfile, TempName, TargetName);
    if (!file) ProgError("Unable to open file \"%s\"", outfile);
    if (SaveLevelsDeferred) PlatformSyncFileEarly(file);
    Refusal why;
    Bool rebuild = 0, blockmaptoolarge = 0;
    int32_t sizes[10];
    if (!WriteLevel(file, true, why, rebuild, blockmaptoolarge, sizes))
        return RefuseSave(file, outfile, oldnumvertexes, why.line1, "The file has not been written.");
    ReplaceOldFile(file, outfile, keep, backup);
    std::copy(sizes, sizes + 10, SavedSizes);

    NumSegs = NumSSectors = NumNodes = 0;
    RestoreVertexes(oldnumvertexes);
    MadeChanges = 0;
    if (rebuild) MadeMapChanges = 0;
    ObjectsNeeded(0);

    if (blockmaptoolarge) {
        char line1[100];
        std::snprintf(line1, sizeof line1, "Warning: %s is too large for the game's BLOCKMAP.", levelname);
        LogMessage("%s\n", line1);
        Beep();
        SaveUiWarning(line1, "Parts of the level may not work in the game.");
    }

    if (SaveLevelsDeferred) return 1;
    OpenPatchWad(outfile);
    CloseUnusedWadFiles();
    return 1;
}

bool CommitSavedLevels() {
    return PlatformCommitFiles() == 0;
}

int32_t SavedEntrySize(const char *name) {
    for (int k = 0; k < 10; k++)
        if (std::strcmp(name, kEntryNames[k]) == 0) return SavedSizes[k];
    return 0;
}

Bool WriteLevelForPlay(FILE *file) {
    if (!Level) ProgError("BUG: no level to play (this is a BUG!)");
    // What the writing changes besides the file: the map bounds, and the
    // change flag that each vertex of the node builder sets.
    Bool oldchanges = MadeChanges, oldmapchanges = MadeMapChanges;
    int16_t oldminx = MapMinX, oldminy = MapMinY, oldmaxx = MapMaxX, oldmaxy = MapMaxY;
    int16_t oldnumvertexes = NumVertexes;

    Refusal why;
    Bool rebuilt = 0, blockmaptoolarge = 0;
    int32_t sizes[10];
    bool written = WriteLevel(file, false, why, rebuilt, blockmaptoolarge, sizes);
    NumSegs = NumSSectors = NumNodes = 0;
    RestoreVertexes(oldnumvertexes);
    ObjectsNeeded(0);
    MadeChanges = oldchanges, MadeMapChanges = oldmapchanges;
    MapMinX = oldminx, MapMinY = oldminy, MapMaxX = oldmaxx, MapMaxY = oldmaxy;

    if (!written) {
        LogMessage("\nError: %s %s\n\n", why.line1, "The game has not been started.");
        Beep();
        SaveUiWarning(why.line1, "The game has not been started.");
        return 0;
    }
    if (blockmaptoolarge) {
        char levelname[9], line1[100];
        EntryName(levelname, Level->dir.name);
        std::snprintf(line1, sizeof line1, "Warning: %s is too large for the game's BLOCKMAP.", levelname);
        LogMessage("%s\n", line1);
        Beep();
        SaveUiWarning(line1, "Parts of the level may not work in the game.");
    }
    return 1;
}
