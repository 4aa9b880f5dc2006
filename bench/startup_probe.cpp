// Start-up probe: builds a window, shows it, waits for its first paint and
// exits, printing the time from main() to that paint and the peak memory.
//   startup_probe window    the calculator's real window, started as the
//                           program starts it: the font configuration read
//                           early, the faces and translation it installs
//   startup_probe baseline  a bare widget of the same size: the toolkit's floor
//   startup_probe text      that widget with one Latin label in the default
//                           font: the floor for a window with text
//   startup_probe captions  the bare widget with the window's Chinese captions
//                           as plain labels in the same faces: the fonts' floor
#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "ui/embedded_faces/embedded_faces.h"
#include "ui/font_configuration.h"
#include "ui/fonts.h"
#include "ui/form1.h"
#include "ui/qt_translation.h"

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) {}
    qint64 nanoseconds = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && nanoseconds < 0) {
            watched->removeEventFilter(this);
            // Quit once the paint has been handled and flushed.
            QTimer::singleShot(0, this, [this] {
                nanoseconds = clock_.nsecsElapsed();
                QApplication::quit();
            });
        }
        return false;
    }

private:
    const QElapsedTimer& clock_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer clock;
    clock.start();
    const char* kind = argc > 1 ? argv[1] : "window";
    const bool realWindow = std::strcmp(kind, "window") == 0;

    std::optional<talvenor::FontConfigurationLoader> fontConfiguration;
    if (realWindow)
        fontConfiguration.emplace();
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (!realWindow) {
        window = std::make_unique<QWidget>();
        window->setFixedSize(401, 388);
    }
    if (std::strcmp(kind, "text") == 0)
        new QLabel(QStringLiteral("Talvenor"), window.get());
    if (std::strcmp(kind, "captions") == 0) {
        using namespace talvenor;
        installFontSubstitutes();
        const struct {
            const char* text;
            QFont font;
        } captions[] = {
            {"相关变坡点数据 变坡点两侧纵坡(%,升正降负)", typeface(kSongTi, 12, true)},
            {"里  程 高  程 竖曲线半径(Km) 左侧 右侧 计算点里程", typeface(kCaiYun, 14.25)},
            {"计 算 保 存 另存为 打 开", typeface(kLiShu, 15)},
            {"结果显示区", typeface(kXingKai, 14.25)},
            {"计算点高程 计算点处E值 竖曲线 T 竖曲线 E", typeface(kSongTi, 10.5)},
        };
        int top = 0;
        for (const auto& caption : captions) {
            auto* label = new QLabel(QString::fromUtf8(caption.text), window.get());
            label->setFont(caption.font);
            label->move(0, top += 40);
        }
    }
    if (realWindow) {
        fontConfiguration->wait();
        talvenor::installFontSubstitutes();
        talvenor::installEmbeddedFaces();
        talvenor::installQtChineseTranslation();
        window = std::make_unique<talvenor::Form1>();
    }
    FirstPaint probe(clock);
    window->installEventFilter(&probe);
    window->show();
    app.exec();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Processor time as well: it tells the work apart from waiting on a busy machine.
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                         + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("%s first_paint_ms=%.2f cpu_ms=%.2f peak_rss_kib=%ld\n", kind,
                static_cast<double>(probe.nanoseconds) / 1e6, cpuMs, usage.ru_maxrss);
    return probe.nanoseconds < 0 ? 1 : 0;
}
