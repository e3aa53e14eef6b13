#include "theme/ui/markdown/code_highlighter.h"

#include "platform/core/plugin_files.h"
#include "theme/ui/markdown/code_highlight_plugin.h"
#include "theme/ui/markdown/code_tokenizer.h"
#include "utils/process_wide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QPointer>
#include <QThreadPool>
#include <mutex>

Q_LOGGING_CATEGORY(lcHighlight, "client.markdown.highlight")

namespace {

QString g_dataDir;
// Set once by the program's (or the test) main before anything highlights:
// start-up state that no reset takes back.
QStringList g_pluginFolders;
const ProcessWide::Registrar kDataDirReset("CodeHighlighter.dataDirectory", [] { g_dataDir.clear(); });

constexpr int kCacheLimit = 256;

} // namespace

struct CodeHighlighter::Private
{
    bool loadTried = false;
    // The plugin stays mapped for the process: its engine holds pointers into it.
    std::unique_ptr<QPluginLoader> loader;
    std::unique_ptr<CodeHighlightEngine> engine;
    // The engine is used by one thread at a time: the pool's and, for the
    // synchronous highlight(), the caller's.
    std::mutex engineUse;
    // One thread: a reply's blocks are coloured in the order they were asked
    // for, and a slow one holds up no other work of the program.
    QThreadPool worker;
    QHash<QString, QList<Range>> results; // language + NUL + code → ranges
    struct Waiter
    {
        QPointer<QObject> receiver;
        std::function<void()> ready;
    };
    QHash<QString, QList<Waiter>> waiting; // key → who asked while it is worked out

    Private() { worker.setMaxThreadCount(1); }
    ~Private() { worker.waitForDone(); }

    // The colours of the code in its language, or the default one; none
    // when neither knows it. Under engineUse.
    std::optional<QList<Range>> colour(const QString &lang, const QString &code)
    {
        const std::lock_guard lock(engineUse);
        std::optional<QList<Range>> ranges;
        if (!lang.isEmpty())
            ranges = engine->highlight(lang, code);
        if (!ranges)
            ranges = engine->highlight(CodeHighlighter::defaultLanguage(), code);
        return ranges;
    }

    void keep(const QString &key, const QList<Range> &ranges)
    {
        if (results.size() >= kCacheLimit)
            results.clear();
        results.insert(key, ranges);
    }

    CodeHighlightEngine *load()
    {
        if (loadTried)
            return engine.get();
        loadTried = true;
        const QStringList folders
            = g_pluginFolders.isEmpty() ? QStringList { QCoreApplication::applicationDirPath() } : g_pluginFolders;
        QString path;
        for (const QString &folder : folders) {
            path = pluginFileIn(folder, CodeHighlighter::kPluginName);
            if (!path.isEmpty())
                break;
        }
        if (path.isEmpty()) {
            qCWarning(lcHighlight).noquote()
                << "Code shows uncoloured: no" << kPluginName << "in" << folders.join(QStringLiteral(", "));
            return nullptr;
        }
        loader = std::make_unique<QPluginLoader>(path);
        auto *plugin = qobject_cast<CodeHighlightPlugin *>(loader->instance());
        if (!plugin) {
            qCWarning(lcHighlight).noquote() << "Code shows uncoloured:" << loader->errorString();
            return nullptr;
        }
        engine = plugin->createEngine(dataDirectory());
        return engine.get();
    }
};

CodeHighlighter::CodeHighlighter()
    : d(std::make_unique<Private>())
{ }

CodeHighlighter::~CodeHighlighter() = default;

CodeHighlighter &CodeHighlighter::instance()
{
    static CodeHighlighter highlighter;
    return highlighter;
}

void CodeHighlighter::setDataDirectory(const QString &dir)
{
    g_dataDir = dir;
}

void CodeHighlighter::setPluginFolders(const QStringList &folders)
{
    g_pluginFolders = folders;
}

QString CodeHighlighter::dataDirectory()
{
    if (!g_dataDir.isEmpty())
        return g_dataDir;
    // A bundled copy beside the program wins over the system's.
    const QString bundled = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/source-highlight");
    if (QFileInfo::exists(bundled + QStringLiteral("/lang.map")))
        return QDir::cleanPath(bundled);
    return QStringLiteral("/usr/share/source-highlight");
}

namespace {
QString keyOf(const QString &lang, const QString &code)
{
    return lang + QChar(0) + code;
}
} // namespace

QList<CodeHighlighter::Range> CodeHighlighter::highlight(const QString &language, const QString &code)
{
    if (std::optional<QList<Range>> ours = codetokens::colour(language, code))
        return *std::move(ours);
    const QString lang = language.trimmed().toLower();
    const QString key = keyOf(lang, code);
    if (auto it = d->results.constFind(key); it != d->results.cend())
        return *it;
    if (!d->load())
        return {};
    const std::optional<QList<Range>> ranges = d->colour(lang, code);
    if (!ranges)
        return {};
    d->keep(key, *ranges);
    return *ranges;
}

std::optional<QList<CodeHighlighter::Range>> CodeHighlighter::cached(const QString &language, const QString &code)
{
    // The languages tokenized here cost less to colour than to look up.
    if (std::optional<QList<Range>> ours = codetokens::colour(language, code))
        return ours;
    if (auto it = d->results.constFind(keyOf(language.trimmed().toLower(), code)); it != d->results.cend())
        return *it;
    // Without the plugin the answer is known: no colours.
    if (!d->load())
        return QList<Range>();
    return std::nullopt;
}

void CodeHighlighter::request(
    const QString &language, const QString &code, QObject *receiver, std::function<void()> ready)
{
    const QString lang = language.trimmed().toLower();
    const QString key = keyOf(lang, code);
    if (d->results.contains(key) || !d->load()) {
        QMetaObject::invokeMethod(
            receiver, [ready = std::move(ready)] { ready(); }, Qt::QueuedConnection);
        return;
    }
    QList<Private::Waiter> &waiters = d->waiting[key];
    waiters.append({ receiver, std::move(ready) });
    if (waiters.size() > 1)
        return; // already being worked out
    Private *p = d.get();
    p->worker.start([p, lang, code, key] {
        // Code no language knows is kept as such (no colours), so it is not
        // asked for again.
        const QList<Range> ranges = p->colour(lang, code).value_or(QList<Range>());
        // At exit the application may be gone before the last answer.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [p, key, ranges] {
                p->keep(key, ranges);
                const QList<Private::Waiter> waiters = p->waiting.take(key);
                for (const Private::Waiter &waiter : waiters)
                    if (waiter.receiver)
                        waiter.ready();
            },
            Qt::QueuedConnection);
    });
}
