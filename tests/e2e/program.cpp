// The program's process: started on the test's display with the host's command and environment,
// its window found, its end waited for, its output read.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/e2e/x11_internal.h"
#include "tests/e2e/x11_session.h"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char **environ;

namespace e2e
{

// The copy can be changed for a child without touching the test process's own environment.
std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> result;
    for (char **e = environ; *e != nullptr; ++e) {
        result.emplace_back(*e);
    }
    return result;
}

// Keeps one entry per name by replacing the first match in place. `entry` must have the form
// NAME=value.
void setVariable(std::vector<std::string> &environment, const std::string &entry)
{
    // The '=' stays part of the name, so that setting DISPLAY cannot hit a variable whose name
    // merely begins with DISPLAY.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (std::string &existing : environment) {
        if (existing.rfind(name, 0) == 0) {
            existing = entry;
            return;
        }
    }
    environment.push_back(entry);
}

// Makes a name without creating the file. The process id separates test binaries running side by
// side, the counter the calls within one: "stdout" gives ...-1234-0-stdout first in process 1234.
std::string temporaryPath(const char *stem)
{
    static int counter = 0;
    return "/tmp/vostrelin-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + stem;
}

// Starts `command` (an executable and its arguments) with the environment given and its output
// sent to files.
int spawn(const std::vector<std::string> &command, const std::vector<std::string> &environment,
          const std::string &stdoutPath, const std::string &stderrPath)
{
    // Both pointer lists borrow the strings of the arguments and end with the null that exec
    // requires. They are built before the fork, so the child has nothing to allocate.
    std::vector<char *> argv;
    for (const std::string &word : command) {
        argv.push_back(const_cast<char *>(word.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &entry : environment) {
        envp.push_back(const_cast<char *>(entry.c_str()));
    }
    envp.push_back(nullptr);
    const int pid = fork();
    if (pid == 0) {
        const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Returns only on failure.
        execvpe(argv[0], argv.data(), envp.data());
        // Unlike exit, _exit runs no exit handlers and flushes no stdio buffers copied from the
        // test process. The parent sees 127, the shell's code for a command not found.
        _exit(127);
    }
    return pid;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    // A missing or empty file puts nothing into `text`, so the result is an empty string.
    text << in.rdbuf();
    return text.str();
}

// Returns the exit code, or -1 if the process is still running after `timeout`.
int waitForProcess(int pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        // Success also reaps the child, so the caller must keep the code: a second wait for the
        // same pid would get -1 here and run into the timeout.
        const int done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status)) {
                return WEXITSTATUS(status);
            }
            // Death by a signal is reported as a shell does it: SIGKILL, 9, gives 137.
            return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(5ms);
    }
}

std::string programPath()
{
    return host().program;
}

std::vector<std::string> hostCommand(const std::string &program)
{
    std::vector<std::string> command = host().launcher;
    command.push_back(program);
    return command;
}

std::vector<std::string> hostEnvironment(std::vector<std::string> environment)
{
    // The host's entries go in front because the Program constructor applies entries in order: one
    // from the caller replaces the host's of the same name.
    environment.insert(environment.begin(), host().environment.begin(), host().environment.end());
    return environment;
}

// ---- Program

Program::Program(std::vector<std::string> environment)
    : Program(hostCommand(programPath()), hostEnvironment(std::move(environment)))
{
}

Program::Program(std::vector<std::string> command, std::vector<std::string> environment) : command_(std::move(command))
{
    const std::string &displayName = XServer::instance().display();
    environment_ = currentEnvironment();
    setVariable(environment_, "DISPLAY=" + displayName);
    for (const std::string &entry : environment) {
        setVariable(environment_, entry);
    }
    stdoutPath_ = temporaryPath("stdout");
    stderrPath_ = temporaryPath("stderr");
    if (host().settle != nullptr) {
        host().settle();
    }
    start();
    display_ = XOpenDisplay(displayName.c_str());
    if (display_ == nullptr) {
        throw std::runtime_error("cannot open display " + displayName);
    }
    XSetErrorHandler(ignoreXErrors);
}

void Program::start()
{
    pid_ = spawn(command_, environment_, stdoutPath_, stderrPath_);
    exited_ = false;
    exitCode_ = -1;
}

Program::~Program()
{
    // Asked to end as a desktop session would ask it, the program closes its window itself; one
    // that does not is killed.
    if (running()) {
        // running() has just found the child not yet reaped, so pid_ cannot have passed to another
        // process.
        kill(pid_, SIGTERM);
        if (waitForProcess(pid_, 5s) < 0) {
            kill(pid_, SIGKILL);
            waitForProcess(pid_, 5s);
        }
    }
    // Released before the connection closes, while display_ is still valid.
    shared_.reset();
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    std::remove(stdoutPath_.c_str());
    std::remove(stderrPath_.c_str());
}

bool Program::waitForWindow(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        window_ = findProgramWindow(display_, DefaultRootWindow(display_), pid_);
        if (window_ != 0) {
            // The first frame has been drawn once the window shows anything but black.
            return waitFor(
                [](const Screenshot &s) {
                    return s.count(0, 0, s.width, s.height, Rgb{0, 0, 0}, 0) < s.width * s.height;
                },
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
        }
        if (!running()) {
            // Under Wine a program's first window needs Wine's desktop process, which Wine starts
            // for it on the case's display. Once in a few hundred cases the program has reported
            // at once that it cannot open a window, or Wine has ended it before it ran at all,
            // without a word (on a loaded machine; the program itself names every failure of its
            // start in a line). Such a start is made once more, and a program that cannot open its
            // window fails the second start too.
            const std::string said = standardError();
            if (host().wineWindows && !startedAgain_ &&
                (said.empty() || said.find("cannot open a window") != std::string::npos)) {
                std::fprintf(stderr, "Wine did not give the program a window; it is started once more. It said:\n%s",
                             said.empty() ? "(nothing)\n" : said.c_str());
                startedAgain_ = true;
                start();
                continue;
            }
            return false;
        }
        std::this_thread::sleep_for(PollInterval);
    }
    return false;
}

bool Program::running()
{
    // Once the child is reaped, waitpid returns -1, which the check below would take for still
    // running.
    if (exited_) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

// A timeout kills the program and records -1, so later calls return -1 without waiting.
int Program::waitForExit(std::chrono::milliseconds timeout)
{
    if (exited_) {
        return exitCode_;
    }
    const int code = waitForProcess(pid_, timeout);
    if (code < 0) {
        kill(pid_, SIGKILL);
        waitForProcess(pid_, 5s);
        exited_ = true;
        exitCode_ = -1;
        return -1;
    }
    exited_ = true;
    exitCode_ = code;
    return code;
}

// May be called while the program runs and then gives what has reached the file so far.
std::string Program::standardError() const
{
    return readFile(stderrPath_);
}

std::string Program::standardOutput() const
{
    return readFile(stdoutPath_);
}

namespace
{
// Runs `command` with `environment` to its end: its exit code, or -1 if it ran past `timeout` (it
// is then killed); what it wrote to its standard error goes to `standardError` when one is given.
int runToEnd(const std::vector<std::string> &command, const std::vector<std::string> &environment,
             std::chrono::milliseconds timeout, std::string *standardError = nullptr)
{
    const std::string out = temporaryPath("stdout");
    const std::string err = temporaryPath("stderr");
    const int pid = spawn(command, environment, out, err);
    const int exitCode = waitForProcess(pid, timeout);
    if (exitCode < 0) {
        kill(pid, SIGKILL);
        waitForProcess(pid, 5s);
    }
    if (standardError != nullptr) {
        *standardError = readFile(err);
    }
    std::remove(out.c_str());
    std::remove(err.c_str());
    return exitCode;
}
} // namespace

int runBeside(const std::string &program, const std::vector<std::string> &arguments, std::chrono::milliseconds timeout)
{
    std::vector<std::string> env = currentEnvironment();
    setVariable(env, "DISPLAY=" + XServer::instance().display());
    for (const std::string &entry : host().environment) {
        setVariable(env, entry);
    }
    std::vector<std::string> command = hostCommand(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runToEnd(command, env, timeout);
}

RunResult runWithoutWindow(const std::vector<std::string> &environment, std::chrono::milliseconds timeout)
{
    std::vector<std::string> env = currentEnvironment();
    for (const std::string &entry : environment) {
        setVariable(env, entry);
    }
    const auto start = std::chrono::steady_clock::now();
    RunResult result;
    result.exitCode = runToEnd(hostCommand(programPath()), hostEnvironment(env), timeout, &result.standardError);
    result.duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return result;
}

} // namespace e2e
