#include "pages/office/task_detail_support.h"

#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>

namespace taskdetail {

QWidget *column(int spacing)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return holder;
}

ElegantLabel *heading(const QString &text)
{
    auto *label = kit::text(
        TextRole::LabelMedium, text, [] { return AppTheme::txtSecondary(); }, 600);
    return label;
}

QString priorityLabel(const QString &priority)
{
    const QString word = priority.toUpper();
    if (word == QLatin1String("HIGH"))
        return QStringLiteral("High");
    if (word == QLatin1String("LOW"))
        return QStringLiteral("Low");
    return QStringLiteral("Medium");
}

LocalFile photoAtQuality(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg"))
        return { path, false };
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return { path, false };
    QTemporaryFile out(QDir::tempPath() + QStringLiteral("/task-photo-XXXXXX.jpg"));
    out.setAutoRemove(false);
    if (!out.open())
        return { path, false };
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(85);
    if (!writer.write(image)) {
        out.remove();
        return { path, false };
    }
    out.close();
    return { out.fileName(), true };
}

void discard(const LocalFile &file)
{
    if (file.ours)
        QFile::remove(file.path);
}

} // namespace taskdetail
