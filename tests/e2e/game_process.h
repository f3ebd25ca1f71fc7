// The real game executable as a child process of a test: started with a chosen environment and
// folder, its log read back, its window found, and ended by itself or by a signal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// Runs a program to its end; true when it exited with 0. Its standard output goes to output.
bool runProgram(std::vector<std::string> arguments, std::string* output = nullptr);
// xdotool with the arguments, on the display DISPLAY names.
bool xdotool(std::vector<std::string> arguments);

std::vector<std::string> readLines(const std::filesystem::path& path);
std::string readFile(const std::filesystem::path& path);

class GameProcess {
public:
    // The game's log and settings live under home's Documents folder.
    GameProcess(std::filesystem::path executable, std::filesystem::path home);
    // Kills the game if it still runs.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Starts the game with the test's environment, HOME set to home, plus the extra NAME=value pairs
    // (an LD_PRELOAD among them is loaded beside the GL driver the sanitizers need preloaded); an
    // extra NAME alone removes NAME.
    bool start(const std::vector<std::string>& extraEnvironment = {});
    bool running();
    // True once the log holds the line; false when the game ended or the time ran out first.
    bool waitForLogLine(const std::string& text, std::chrono::milliseconds limit);
    // The window id as xdotool names it; empty when none showed in time. With `replaced`, the window
    // that came in its place once that one has gone.
    std::string findWindow(const std::string& replaced = "", std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The exit status once the game ended by itself (128 + signal when killed), -1 when not in time.
    int waitForExit(std::chrono::milliseconds limit);
    // Sends the signal to the running game; false when it has ended.
    bool sendSignal(int signal);
    void killNow();

    std::vector<std::string> logLines() const { return readLines(userFolder / "log.txt"); }
    std::string output() const { return readFile(outputPath); }

    std::filesystem::path executable;
    std::filesystem::path home;
    std::filesystem::path userFolder;   // ~/Documents/GLOAMRUSH
    std::filesystem::path outputPath;   // the game's standard output and error

private:
    pid_t pid_ = -1;
    int status_ = 0;
};

// Whether the lines hold one equal to text.
bool hasLine(const std::vector<std::string>& lines, const std::string& text);
