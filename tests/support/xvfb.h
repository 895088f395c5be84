// An Xvfb server of a test's own, started with the test and stopped with it.
#pragma once

#include <string>

namespace fixture {

// True when the program is found on the PATH.
bool HaveProgram(const char *name);

class XServer {
  public:
    // Starts Xvfb with one screen of the given size ("1024x768x24"); display()
    // is empty when no server could be started.
    explicit XServer(const char *screen = "1024x768x24");
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    const std::string &display() const { return display_; }

  private:
    void TryDisplay(int number, const char *screen);
    bool AcceptsClients(int number);
    void Stop();
    int pid_ = -1;
    std::string display_;
};

} // namespace fixture
