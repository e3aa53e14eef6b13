// Twelve research answers landing in random order on the research page while
// the user types in one section, beside twelve bare QPlainTextEdits given the
// same texts in the same run. Each answer is timed from its release to the
// section showing it: its section ready and, when its editor is on screen,
// painted. The goal is a median of at most 5 ms over 100 answers; the checks
// are that every answer landed in its own section, that those on screen were
// painted, and that the editor being typed in kept its focus, its cursor and
// its text.
//
//   bench_research_answers   prints both medians, their ratio and the verdicts.
#include "bench_support.h"
#include "pages/onboarding_v2/onboarding_research_page.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_http.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"

#include <QApplication>
#include <QCoroSignal>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPieces = 12;
constexpr int kAnswers = 100;
constexpr double kGoalMs = 5.0;

QString pieceId(int i)
{
    return QStringLiteral("piece-%1").arg(i);
}

QByteArray answerFor(int i)
{
    QJsonArray candidates;
    for (int c = 0; c < 6; ++c)
        candidates.append(QJsonObject { { "id", QStringLiteral("c%1").arg(c) },
            { "label", QStringLiteral("Finding %1 of section %2, as the assistant wrote it").arg(c).arg(i) },
            { "confidence", 0.8 } });
    return QJsonDocument(QJsonObject { { "candidates", candidates }, { "source", "research" },
                             { "summary", "A restaurant owner in Porto." } })
        .toJson(QJsonDocument::Compact);
}

// One held answer: released by hand.
class Gate : public QObject
{
    Q_OBJECT
public:
    void open() { emit opened(); }
signals:
    void opened();
};

// Answers the page's reads at once and holds every generation until the
// bench releases it.
class HeldTransport : public OnboardingHttp
{
public:
    QCoro::Task<HttpResponse> request(QByteArray, QString path, QUrlQuery, RequestBody, RequestOptions) override
    {
        HttpResponse response;
        response.statusCode = 200;
        if (path.endsWith(QLatin1String("/generate"))) {
            const QString id = path.section(QLatin1Char('/'), 4, 4);
            auto *gate = new Gate;
            gates.insert(id, gate);
            co_await qCoro(gate, &Gate::opened);
            gate->deleteLater();
            response.body = answerFor(id.mid(6).toInt());
        } else if (path.endsWith(QLatin1String("/research"))) {
            QJsonArray substeps;
            for (int i = 0; i < kPieces; ++i)
                substeps.append(QJsonObject { { "id", pieceId(i) }, { "title", QStringLiteral("Section %1").arg(i) } });
            response.body = QJsonDocument(QJsonObject { { "substeps", substeps } }).toJson(QJsonDocument::Compact);
        } else if (path.endsWith(QLatin1String("/state"))) {
            response.body = R"({"progress":{"completed":1,"total":8},"currentSubstep":{"moduleId":"research",
                "substepId":"piece-0","kind":"research","answerType":"text"}})";
        } else {
            response.body = R"({"data":{}})";
        }
        co_return response;
    }
    QHash<QString, Gate *> gates;
};

// Notes when a widget paints: a section whose editor is on screen has
// shown its answer only once that editor has painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *watched)
        : m_watched(watched)
    {
        watched->installEventFilter(this);
    }
    ~PaintWatch() override
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
    }
    bool painted() const { return m_painted; }
    bool onScreen() const { return m_watched && !m_watched->visibleRegion().isEmpty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QPointer<QWidget> m_watched;
    bool m_painted = false;
};

void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::defaultToOffscreen();
    QApplication app(argc, argv);
    // The app's font, palette and style sheet, as a user's window has them:
    // without them the page and the peer paint the platform style's scroll
    // bars and frames, which the app never shows.
    ThemeProvider provider;
    ThemeController theme(&provider);
    theme.apply(false);
    KitMotion::setAnimationsEnabled(false);
    benchsupport::Verdicts verdicts;
    QRandomGenerator random(47);

    std::vector<double> page;
    std::vector<double> bare;
    bool allLanded = true;
    bool focusKept = true;
    bool cursorKept = true;
    bool typedKept = true;
    bool paintedOnScreen = true;
    bool typedPainted = true;
    int answersOnScreen = 0;
    const int wanted = benchsupport::smoke() ? kPieces - 1 : kAnswers;

    while (int(page.size()) < wanted) {
        auto transport = std::make_shared<HeldTransport>();
        OnboardingResearchParams params;
        params.api = std::make_shared<OnboardingWalkerApi>(transport);
        OnboardingResearchPage view(DioClient::instance(), std::move(params));
        view.resize(1280, 900);
        view.show();
        QApplication::setActiveWindow(&view);
        spinUntil([&] { return transport->gates.size() == kPieces; });
        if (transport->gates.size() != kPieces) {
            verdicts.check("every section asked for its research", false);
            return verdicts.exitCode();
        }
        // The user types in the first section once its answer is in.
        transport->gates.value(pieceId(0))->open();
        spinUntil([&] { return view.sectionStatus(pieceId(0)) == OnboardingResearchPage::SectionStatus::ready; });
        QPlainTextEdit *typing = view.sectionEditor(pieceId(0));
        typing->setFocus();
        QTextCursor cursor = typing->textCursor();
        cursor.setPosition(10);
        typing->setTextCursor(cursor);

        QList<int> order;
        for (int i = 1; i < kPieces; ++i)
            order.append(i);
        for (int k = order.size() - 1; k > 0; --k)
            order.swapItemsAt(k, int(random.bounded(k + 1)));

        for (const int i : order) {
            // The keystroke is painted before the answer is released, as it
            // would be for a user: its frame is not the answer's.
            {
                PaintWatch typed(typing->viewport());
                typing->insertPlainText(QStringLiteral("x"));
                spinUntil([&] { return typed.painted(); });
                typedPainted = typedPainted && typed.painted();
            }
            const int position = typing->textCursor().position();
            const QString before = typing->toPlainText();
            QPlainTextEdit *answered = view.sectionEditor(pieceId(i));
            if (!answered) {
                verdicts.check("every section waits for its answer in an editor", false);
                return verdicts.exitCode();
            }
            PaintWatch shown(answered->viewport());
            const auto landed = [&] {
                return view.sectionStatus(pieceId(i)) == OnboardingResearchPage::SectionStatus::ready
                    && (shown.painted() || !shown.onScreen());
            };
            QElapsedTimer timer;
            timer.start();
            transport->gates.value(pieceId(i))->open();
            spinUntil(landed);
            page.push_back(double(timer.nsecsElapsed()) / 1e6);
            paintedOnScreen = paintedOnScreen && landed();
            answersOnScreen += shown.painted() ? 1 : 0;
            allLanded = allLanded && view.sectionText(pieceId(i)).startsWith(QStringLiteral("- Finding 0 of section"));
            focusKept = focusKept && typing->hasFocus();
            cursorKept = cursorKept && typing->textCursor().position() == position;
            typedKept = typedKept && typing->toPlainText() == before;
            if (int(page.size()) >= wanted)
                break;
        }
    }

    // The peer: the same texts set on bare editors while one keeps focus.
    {
        QWidget window;
        QList<QPlainTextEdit *> editors;
        auto *layout = new QVBoxLayout(&window);
        for (int i = 0; i < kPieces; ++i) {
            editors.append(new QPlainTextEdit);
            layout->addWidget(editors.last());
        }
        window.resize(1280, 900);
        window.show();
        editors.first()->setFocus();
        for (int n = 0; n < wanted; ++n) {
            const int i = 1 + n % (kPieces - 1);
            QStringList lines;
            for (int c = 0; c < 6; ++c)
                lines.append(QStringLiteral("- Finding %1 of section %2, as the assistant wrote it").arg(c).arg(i));
            QElapsedTimer timer;
            timer.start();
            editors.at(i)->setPlainText(lines.join(QLatin1Char('\n')));
            QCoreApplication::processEvents();
            bare.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }

    const double pageMedian = benchsupport::median(page);
    const double bareMedian = benchsupport::median(bare);
    std::printf("research answers: %d of them painted on screen\n", answersOnScreen);
    std::printf("research answers: %zu landed, median %.3f ms (bare editors %.3f ms, ratio %.2f)\n", page.size(),
        pageMedian, bareMedian, bareMedian > 0 ? pageMedian / bareMedian : 0.0);
    verdicts.check("every answer landed in its own section", allLanded);
    verdicts.check("every answer on screen was painted within its time", paintedOnScreen && answersOnScreen > 0);
    verdicts.check("every keystroke was painted before the answer was released", typedPainted);
    verdicts.check("the typing editor kept its focus", focusKept);
    verdicts.check("the typing editor kept its cursor", cursorKept);
    verdicts.check("the typing editor kept its text", typedKept);
    verdicts.goal("median answer applied within 5 ms", pageMedian <= kGoalMs);
    return verdicts.exitCode();
}

#include "research_answers.moc"
