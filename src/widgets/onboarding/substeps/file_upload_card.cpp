/*
 * Lets the user choose one local file and reports its name, path and size without reading its
 * contents. A click or key on the drop target calls pickFile, which marks the pick as running and
 * starts runPick; that awaits the dialog and stores the result in m_chosen. refresh then derives
 * the texts, the enabled state and the Continue action from m_chosen and m_picking, so a change to
 * either must be followed by it. Continue leads to submit, which builds the answer.
 */
#include "widgets/onboarding/substeps/file_upload_card.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "utils/ordered_json_writer.h"
#include "widgets/composer/file_picker.h"
#include "widgets/onboarding/substeps/substep_card_parts.h"
#include "widgets/onboarding/substeps/substep_config.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

namespace {

// The full-width target that opens the dialog; accent-bordered once a file
// is chosen.
class DropTarget : public QWidget
{
public:
    // The choice is asked for through a callback at each paint, so the target holds no copy that
    // could fall out of step with the card.
    DropTarget(std::function<void()> onTap, std::function<bool()> chosen)
        : m_onTap(std::move(onTap))
        , m_chosen(std::move(chosen))
    {
        setObjectName(QStringLiteral("file-upload-drop-target"));
        setCursor(Qt::PointingHandCursor);
        // Lets Tab as well as a click give the target focus; without focus the keys handled below
        // would not reach it.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        const bool chosen = m_chosen();
        QPen pen(chosen ? AppTheme::accent() : AppTheme::bdrStrong(), chosen ? 1.5 : 1);
        if (!chosen)
            pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(isEnabled() ? AppTheme::bgSecondary() : AppTheme::bgTertiary());
        // The inset of 1 keeps the outline inside the widget: the 1.5 wide pen reaches 0.75 beyond
        // the path, which would be cut off at the very edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        // A plain "up" arrow into a tray as the icon.
        const QRectF icon(16, (height() - 24) / 2.0, 24, 24);
        p.setPen(QPen(chosen ? AppTheme::accent() : AppTheme::txtTertiary(), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(icon.center().x(), icon.top() + 3), QPointF(icon.center().x(), icon.bottom() - 8));
        p.drawLine(QPointF(icon.center().x() - 6, icon.top() + 9), QPointF(icon.center().x(), icon.top() + 3));
        p.drawLine(QPointF(icon.center().x() + 6, icon.top() + 9), QPointF(icon.center().x(), icon.top() + 3));
        p.drawLine(QPointF(icon.left() + 2, icon.bottom() - 2), QPointF(icon.right() - 2, icon.bottom() - 2));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts on release and only inside the target, so the user can still back out by
        // dragging away before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Other keys go to the base class, which leaves them for the parent widgets to handle.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            m_onTap();
        else
            QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_onTap;
    std::function<bool()> m_chosen;
};

} // namespace

FileUploadCard::FileUploadCard(SubstepDescriptor descriptor, SubstepOnCommit onCommit, QWidget *parent)
    : ElegantCard(parent)
    , SubstepAnswerer(std::move(descriptor), std::move(onCommit))
{
    setObjectName(QStringLiteral("fileUploadCard"));
    const QJsonObject &config = this->config();
    // Absent formats become an empty list, which shows no formats line and gives the dialog its
    // all-files filter.
    m_formats = substepconfig::texts(config, QStringLiteral("acceptedFormats")).value_or(QStringList());
    QVBoxLayout *column = contentLayout();
    column->setSpacing(10);
    substepparts::addHeading(column, substepconfig::question(config), substepconfig::rationale(config));

    m_drop = new DropTarget([this] { pickFile(); }, [this] { return m_chosen.has_value(); });
    // The left margin of 52 keeps the texts clear of the icon, which is painted from 16 to 40.
    auto *dropRow = kit::rowLayout(m_drop, { 52, 14, 12, 14 });
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_dropTitle = new ElegantLabel(QString());
    m_dropTitle->setObjectName(QStringLiteral("fileUploadTitle"));
    m_dropTitle->setStyle(AppTheme::textStyle(TextRole::BodyMedium).withWeight(600));
    m_dropTitle->setColorFunction([] { return AppTheme::txtPrimary(); });
    m_dropTitle->setMaxLines(1);
    m_dropDetail = substepparts::mutedLine(QString(), QStringLiteral("fileUploadDetail"));
    lines->addWidget(m_dropTitle);
    lines->addWidget(m_dropDetail);
    dropRow->addLayout(lines, 1);
    // Despite its label, this only drops the choice; the dialog opens with the next tap on the
    // target. The button takes its own clicks, so they do not count as taps on the target around
    // it.
    m_clear = new TextActionButton(QStringLiteral("Change"), [this] { clearFile(); });
    m_clear->setObjectName(QStringLiteral("file-upload-clear"));
    dropRow->addWidget(m_clear);
    column->addWidget(m_drop);

    if (!m_formats.isEmpty())
        column->addWidget(
            substepparts::mutedLine(QStringLiteral("Accepted formats: ") + m_formats.join(QStringLiteral(", ")),
                QStringLiteral("fileUploadFormats")));
    m_error = substepparts::errorLine(QStringLiteral("fileUploadError"));
    column->addWidget(m_error);
    // Made without an action; refresh supplies one once a file is chosen.
    m_continue = new PrimaryButton(QStringLiteral("Continue"));
    m_continue->setObjectName(QStringLiteral("file-upload-continue"));
    substepparts::addTrailing(column, m_continue);
    // Needs all the widgets above, so it comes last.
    refresh();
}

QString FileUploadCard::humanSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes >= 1048576)
        return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
    // Dividing as double keeps the fraction: 1536 bytes give 1.5 KB.
    return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

QString FileUploadCard::nameFilter(const QStringList &formats)
{
    static const QRegularExpression kExtension(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    QStringList patterns;
    // Each format is a copy, so removing the dot leaves the caller's list alone.
    for (QString format : formats) {
        // Just one leading dot goes: ".pdf" becomes "pdf", while ".tar.gz" becomes "tar.gz" and is
        // then dropped for its inner dot. The formats ".pdf", "csv" and "a b" together give
        // "Accepted files (*.pdf *.csv)".
        if (format.startsWith(QLatin1Char('.')))
            format.remove(0, 1);
        if (kExtension.match(format).hasMatch())
            patterns << QStringLiteral("*.") + format;
    }
    // With no usable format the dialog shows everything, since an empty pattern list would match
    // nothing useful.
    if (patterns.isEmpty())
        return QStringLiteral("All files (*)");
    return QStringLiteral("Accepted files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QStringList FileUploadCard::dropTargetLines() const
{
    return { m_dropTitle->text(), m_dropDetail->text() };
}

void FileUploadCard::pickFile()
{
    // One dialog at a time: a call while one is open does nothing.
    if (m_picking)
        return;
    m_picking = true;
    // An error from the last attempt goes before the new one starts, and refresh hides its line.
    m_error->setText(QString());
    refresh();
    detachTask(runPick(), this, "[FileUploadCard] pick");
}

QCoro::Task<void> FileUploadCard::runPick()
{
    // The card may be destroyed while the dialog is open; this pointer then turns null and the
    // result is dropped.
    QPointer<FileUploadCard> self(this);
    QStringList paths;
    bool failed = false;
    try {
        // Made apart from the await: a temporary inside a co_await expression
        // is not safe with this compiler.
        QCoro::Task<QStringList> picking = FilePicker::current().pick(this, nameFilter(m_formats));
        paths = co_await std::move(picking);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // Cleared after success, failure and cancel alike, or the guard in pickFile would block every
    // later attempt.
    m_picking = false;
    // A failure keeps the file chosen before, whereas a cancelled dialog drops it.
    if (failed) {
        m_error->setText(QStringLiteral("Could not open the file picker. Try again."));
    } else if (paths.isEmpty()) {
        // A cancelled dialog leaves no file chosen.
        m_chosen.reset();
    } else {
        // Only the first path counts, even if the picker returns several.
        const QFileInfo info(paths.first());
        m_chosen = PickedFileHandle { info.fileName(), info.absoluteFilePath(), info.size() };
    }
    refresh();
}

void FileUploadCard::clearFile()
{
    m_chosen.reset();
    refresh();
}

void FileUploadCard::submit()
{
    // submit is public and can be called without the button, so it checks for itself that a file
    // is there.
    if (!m_chosen)
        return;
    OrderedJson outputs = OrderedJson::object();
    outputs["fileName"] = m_chosen->fileName.toStdString();
    // The path is optional in the handle, but the key is written either way.
    outputs["filePath"] = m_chosen->filePath ? OrderedJson(m_chosen->filePath->toStdString()) : OrderedJson();
    outputs["size"] = m_chosen->size;
    answer(std::move(outputs));
}

void FileUploadCard::refresh()
{
    // A chosen file takes precedence over the picking text, so its name stays visible while the
    // dialog is open for another.
    if (m_chosen) {
        m_dropTitle->setText(m_chosen->fileName);
        m_dropDetail->setText(humanSize(m_chosen->size));
    } else {
        m_dropTitle->setText(
            m_picking ? QStringLiteral("Opening file picker\u2026") : QStringLiteral("Tap to choose a file"));
        m_dropDetail->setText(QStringLiteral("Drag and drop also works in your OS file dialog."));
    }
    m_clear->setVisible(m_chosen.has_value());
    // Disabling also covers the Change button inside the target, so the choice cannot be cleared
    // from there during a pick.
    m_drop->setEnabled(!m_picking);
    // The border and icon depend on m_chosen, which Qt does not watch, so the repaint is asked for
    // here.
    m_drop->update();
    m_error->setVisible(!m_error->text().isEmpty());
    // An empty function takes the action away again, for instance after clearFile.
    m_continue->setOnPressed(m_chosen ? std::function<void()>([this] { submit(); }) : std::function<void()>());
}
