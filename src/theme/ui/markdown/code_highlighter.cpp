#include "theme/ui/markdown/code_highlighter.h"

#include "platform/core/plugin_files.h"
#include "theme/ui/markdown/code_highlight_plugin.h"
#include "utils/process_wide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QPluginLoader>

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
    QHash<QString, QList<Range>> results; // language + NUL + code → ranges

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

QList<CodeHighlighter::Range> CodeHighlighter::highlight(const QString &language, const QString &code)
{
    const QString lang = language.trimmed().toLower();
    const QString key = lang + QChar(0) + code;
    if (auto it = d->results.constFind(key); it != d->results.cend())
        return *it;
    CodeHighlightEngine *engine = d->load();
    if (!engine)
        return {};

    std::optional<QList<Range>> ranges;
    if (!lang.isEmpty())
        ranges = engine->highlight(lang, code);
    if (!ranges)
        ranges = engine->highlight(defaultLanguage(), code);
    if (!ranges)
        return {};
    if (d->results.size() >= kCacheLimit)
        d->results.clear();
    d->results.insert(key, *ranges);
    return *ranges;
}
