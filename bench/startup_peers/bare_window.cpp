// The yardstick of the start-up bench: a bare Qt Widgets window of the
// client's size (its first argument, WIDTHxHEIGHT; 1280x800 without one),
// built in the same tree with the same flags. It speaks the
// client's probe lines: the monotonic clock at entry and at its first
// frame, then it stays up until stdin closes.
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QRect>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
qint64 monotonicNs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

void emitLine(const char *key, qint64 ns)
{
    std::printf("[STARTUP_PROBE] %s=%lld\n", key, static_cast<long long>(ns));
    std::fflush(stdout);
}

class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        if (!m_shown && (event->type() == QEvent::Paint || event->type() == QEvent::Expose)) {
            m_shown = true;
            QTimer::singleShot(0, this, [] { emitLine("first_frame_ns", monotonicNs()); });
        }
        return handled;
    }

private:
    bool m_shown = false;
};
} // namespace

int main(int argc, char *argv[])
{
    emitLine("process_start_ns", monotonicNs());
    QApplication app(argc, argv);
    BareWindow window;
    QSize size(1280, 800);
    if (argc > 1) {
        const QList<QByteArray> sides = QByteArray(argv[1]).split('x');
        if (sides.size() == 2 && sides[0].toInt() > 0 && sides[1].toInt() > 0)
            size = QSize(sides[0].toInt(), sides[1].toInt());
    }
    window.setGeometry(QRect(QPoint(0, 0), size));
    window.show();
    QThread *reader = QThread::create([] {
        QFile input;
        if (input.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered))
            input.read(1);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    reader->start();
    QTimer::singleShot(30'000, &app, &QCoreApplication::quit);
    return app.exec();
}
