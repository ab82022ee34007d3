// What opening the options dialog costs until it is first painted (four pages, the settings
// reread, the Run key, both passwords decrypted) against opening the about window the same way.

#include "BenchSupport.h"

#include "settings/frmOptions.h"
#include "settings/modRegistry.h"
#include "ui/frmAbout.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int runs = 40;

// Notes the first paint of the window it watches.
class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void openUntilPainted(const std::function<QWidget*()>& make) {
    std::unique_ptr<QWidget> window(make());
    FirstPaint watcher;
    window->installEventFilter(&watcher);
    window->show();
    while (!watcher.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("TICKWELL_REGISTRY_DIR", QFile::encodeName(dir.path()));
    SetRegSetting(u"DatabasePath"_s, dir.filePath(u"data.twd"_s));

    const auto [options, about] = interleavedMedians(
        runs, [] { openUntilPainted([] { return new frmOptions(nullptr); }); },
        [] { openUntilPainted([] { return new frmAbout(nullptr); }); });
    QTextStream(stdout) << runs << " openings each, offscreen\n";
    printFigure(u"options dialog to first paint against the about window"_s, options, about);
    return 0;
}
