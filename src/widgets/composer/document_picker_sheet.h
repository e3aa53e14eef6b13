#pragma once

#include "models/bound_artifact.h"
#include "models/document.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;
class CircularLoader;
class DioClient;
class DocumentRowFilter;

// "markdown", "csv" or "xlsx"; none for a kind the picker does not offer.
std::optional<QString> documentKindOf(const QString &fileName, const std::optional<QString> &mimeType);

// The first 100 documents and data files of the library, through the
// document repository over the client: a failed load throws, so the sheet
// tells it from an empty library.
QCoro::Task<QList<Document>> fetchLibraryDocuments(DioClient *client);

// Brings one library document into the conversation: a list with a search
// box and kind chips; a pick closes the sheet, then hands the document over.
class DocumentPickerSheet : public QWidget
{
    Q_OBJECT

public:
    using Loader = std::function<QCoro::Task<QList<Document>>()>;
    using OnPicked = std::function<void(const BoundArtifact &)>;

    DocumentPickerSheet(OnPicked onPicked, Loader loader, QWidget *parent = nullptr);

    // Opens the sheet in the window's modal host; ends when it has closed.
    static QCoro::Task<void> show(QWidget *context, OnPicked onPicked, Loader loader);

    // What the list area shows now.
    enum class View { Loading, Error, Empty, NoMatches, List };
    View view() const { return m_view; }
    QString stateText() const;
    int visibleCount() const;
    QLineEdit *search() const { return m_search; }
    void toggleKind(const QString &kind);
    void pickRow(int row);

private:
    QCoro::Task<void> load(Loader loader);
    void refreshView();

    OnPicked m_onPicked;
    QLineEdit *m_search;
    QList<QWidget *> m_chips;
    QListView *m_list;
    QStandardItemModel *m_model;
    DocumentRowFilter *m_filter;
    CircularLoader *m_spinner;
    QLabel *m_state;
    QLabel *m_stateDetail;
    QSet<QString> m_kinds;
    std::optional<QString> m_error;
    bool m_loading = true;
    bool m_picked = false;
    View m_view = View::Loading;
};
