// The output files of the WAD utilities, written as a level is saved: under
// a temporary name beside the file, put in its place only when complete.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {

struct Output {
    FILE *file;
    std::string name;     // as the user gave it, for the messages
    std::string tempname; // empty when written directly (a device or FIFO)
    std::string target;
};

std::vector<Output> Outputs;

// The output whose write failed, for the line after the fatal message.
// Static, since the report runs inside ProgError.
char FailedName[4096];
int FailedError = 0;

Output *FindOutput(FILE *file) {
    for (Output &o : Outputs)
        if (o.file == file) return &o;
    return nullptr;
}

// Removes the file's record into o; false when it is not an output file.
bool TakeOutput(FILE *file, Output &o) {
    for (size_t i = 0; i < Outputs.size(); i++)
        if (Outputs[i].file == file) {
            o = std::move(Outputs[i]);
            Outputs.erase(Outputs.begin() + static_cast<long>(i));
            return true;
        }
    return false;
}

[[noreturn]] void FailWriting(const std::string &name, int error) {
    std::snprintf(FailedName, sizeof FailedName, "%s", name.c_str());
    FailedError = error ? error : EIO;
    ProgError("error writing to file");
}

} // namespace

FILE *OpenOutputFile(const char *name) {
    Output o;
    o.name = name;
    // A device or a FIFO has no contents to keep, and renaming over it would
    // put a plain file in its place.
    if (PlatformIsSpecialFile(name))
        o.file = PlatformOpenFile(name, "wb");
    else
        o.file = PlatformCreateFileBeside(name, o.tempname, o.target);
    if (!o.file) return nullptr;
    FILE *file = o.file;
    Outputs.push_back(std::move(o));
    return file;
}

void CloseOutputFile(FILE *file) {
    Output o;
    if (!TakeOutput(file, o)) ProgError("BUG: closing a file that is not an output file (this is a BUG!)");
    if (o.tempname.empty()) {
        bool failed = std::ferror(file) != 0 || std::fflush(file) != 0;
        int error = errno;
        if (std::fclose(file) != 0 && !failed) {
            failed = true;
            error = errno;
        }
        if (failed) FailWriting(o.name, error);
    } else if (PlatformReplaceFile(file, o.tempname, o.target) != 0) {
        FailWriting(o.name, errno);
    }
}

void DiscardOutputFile(FILE *file) {
    if (!file) return;
    Output o;
    if (!TakeOutput(file, o) || o.tempname.empty())
        std::fclose(file);
    else
        PlatformAbandonFile(file, o.tempname);
}

void WriteError(FILE *file, int error) {
    const Output *o = FindOutput(file);
    if (o) FailWriting(o->name, error);
    ProgError("error writing to file");
}

void ReportOutputFailure() {
    if (!FailedError) return;
    std::printf("The file \"%s\" was not written: %s.\n", FailedName, std::strerror(FailedError));
    std::fflush(stdout);
    LogMessage("The file \"%s\" was not written: %s.\n", FailedName, std::strerror(FailedError));
    FailedError = 0;
}
