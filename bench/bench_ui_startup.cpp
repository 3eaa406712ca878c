// Start-up cost of the program: time from process start to the main window's first paint, and
// the peak resident memory by then. Each run is a fresh process (this program started again
// with --child-vizo), as a user starting VIZO gets. Its floor is a bare Qt window with a few
// fields started the same way (--child-floor); the parent runs the two by turns and prints their
// medians side by side with the ratio. "bench_ui_startup N" makes N runs of each.
#include "core/CaseData.h"
#include "main/MainWindow.h"
#include "main/Program.h"
#include "toolkit/Toolkit.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

double nowSinceBootMs()
{
    timespec ts {};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The process's start, on the same clock, to the kernel's tick (10 ms on most systems).
double processStartMs()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n) { }
    return std::stod(field) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// A line of /proc/self/status in kB: VmHWM (the peak resident memory), RssAnon (the heap and
// the pixels of windows and pictures), RssFile (the code and fonts mapped from files).
long statusKb(const char *key)
{
    const std::size_t length = std::strlen(key);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    }
    return -1;
}

// Ends the event loop at the first paint of the watched window, noting when it came.
class FirstPaint : public QObject {
public:
    double atMs = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && atMs == 0) {
            atMs = nowSinceBootMs();
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }
};

// When each step of a start ended, on the boot clock.
struct Steps {
    double main = 0, app = 0, windows = 0;
};

// Shows `window`, runs the event loop to its first paint, has the program finish its start
// (`finish`) and prints the figures of the run: process start and main() to the first paint and
// to the end of the start, the application's and the windows' creation, and the peak resident
// memory once every window exists, with the resident memory then split into anonymous memory and
// mapped files.
void showAndReport(QWidget *window, const Steps &at, const std::function<void()> &finish)
{
    FirstPaint paint;
    window->installEventFilter(&paint);
    window->show();
    QApplication::exec();
    finish();
    const double readyMs = nowSinceBootMs();
    std::printf("%.3f %.3f %.3f %.3f %.3f %ld %ld %ld\n", paint.atMs - processStartMs(),
        paint.atMs - at.main, readyMs - at.main, at.app - at.main, at.windows - at.app,
        statusKb("VmHWM"), statusKb("RssAnon"), statusKb("RssFile"));
}

int childVizo(int argc, char **argv)
{
    Steps at;
    at.main = nowSinceBootMs();
    static CaseData caseData {};
    ResetCaseData(caseData);
    vizo::Application app(argc, argv);
    at.app = nowSinceBootMs();
    WindowRegistry forms;
    StartWindows(caseData, forms);
    at.windows = nowSinceBootMs();
    showAndReport(forms.mainWindow, at, [&forms] { FinishWindows(forms); });
    DeleteWindows(forms);
    return 0;
}

// The floor: a bare Qt window with a few fields, labels and buttons, as small a program as Qt
// lets one write.
int childFloor(int argc, char **argv)
{
    Steps at;
    at.main = nowSinceBootMs();
    QApplication app(argc, argv);
    at.app = nowSinceBootMs();
    QWidget window;
    auto *form = new QFormLayout(&window);
    for (const char *name : { "Endurance limit", "Base cycles", "Exponent", "Static strength" })
        form->addRow(QString::fromLatin1(name), new QLineEdit(&window));
    auto *buttons = new QHBoxLayout;
    for (const char *name : { "Directly", "Calculation", "End" })
        buttons->addWidget(new QPushButton(QString::fromLatin1(name), &window));
    form->addRow(buttons);
    at.windows = nowSinceBootMs();
    showAndReport(&window, at, [] {});
    return 0;
}

struct Run {
    double fromStart, fromMain, ready, app, windows;
    long rssKb, anonKb, fileKb;
};

bool runChild(const char *which, Run &run)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char self[] = "/proc/self/exe";
    std::string flag = std::string("--child-") + which;
    char *args[] = { self, flag.data(), nullptr };
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    close(fds[0]);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status))
        return false;
    return std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf %ld %ld %ld", &run.fromStart,
               &run.fromMain, &run.ready, &run.app, &run.windows, &run.rssKb, &run.anonKb,
               &run.fileKb)
        == 8;
}

template <typename Key> double median(const std::vector<Run> &runs, Key key)
{
    std::vector<double> v;
    for (const Run &r : runs)
        v.push_back(double(key(r)));
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename Key>
void printRow(const char *what, const std::vector<Run> &vizo, const std::vector<Run> &floor,
    Key key, double unit, const char *goal)
{
    const double v = median(vizo, key) / unit;
    const double f = median(floor, key) / unit;
    std::printf("%-30s %9.2f %9.2f %7.2fx %s\n", what, v, f, f > 0 ? v / f : 0.0, goal);
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc > 1 && std::strcmp(argv[1], "--child-vizo") == 0)
        return childVizo(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child-floor") == 0)
        return childFloor(argc, argv);

    // VIZO and the floor by turns, so that a busy machine weighs on both alike.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::vector<Run> vizo, floor;
    for (int i = 0; i < runs; ++i) {
        for (auto [which, into] : { std::pair { "vizo", &vizo }, std::pair { "floor", &floor } }) {
            Run run {};
            if (!runChild(which, run)) {
                std::fprintf(stderr, "bench_ui_startup: %s run %d failed\n", which, i + 1);
                return 1;
            }
            into->push_back(run);
        }
    }
    std::printf("runs: %d each, by turns (platform %s); medians\n", runs,
        std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default");
    std::printf("%-30s %9s %9s %8s\n", "", "VIZO", "bare Qt", "ratio");
    printRow(
        "process start -> paint (ms)", vizo, floor, [](const Run &r) { return r.fromStart; }, 1,
        "(goal <= 1.25x)");
    printRow(
        "main() -> first paint (ms)", vizo, floor, [](const Run &r) { return r.fromMain; }, 1,
        "(goal <= 1.25x)");
    printRow(
        "main() -> every window (ms)", vizo, floor, [](const Run &r) { return r.ready; }, 1, "");
    printRow(
        "  application (ms)", vizo, floor, [](const Run &r) { return r.app; }, 1, "");
    printRow(
        "  windows before show (ms)", vizo, floor, [](const Run &r) { return r.windows; }, 1, "");
    printRow(
        "peak RSS, VmHWM (MB)", vizo, floor, [](const Run &r) { return r.rssKb; }, 1024,
        "(goal <= 1.2x)");
    printRow(
        "  anonymous: heap, pixels (MB)", vizo, floor, [](const Run &r) { return r.anonKb; }, 1024,
        "");
    printRow(
        "  files: code, fonts (MB)", vizo, floor, [](const Run &r) { return r.fileKb; }, 1024, "");
    return 0;
}
