#pragma once

#include "models/brand_kit.h"
#include "pages/brand/brand_kit_draft.h"
#include "pages/brand/brand_pages_setup.h"
#include "theme/ui/keyed_column.h"
#include "utils/resource.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>

class BrandKitRepository;
class PageFrame;
class PullToRefresh;

// "/profile/brand-kit": the user's brand kits, the default first and then
// the most recently changed, each a card that opens into its form. A kit's
// input is kept in a draft of its own while its card is closed, so one
// kit's save or a reload never touches another kit's unsaved input; a save
// of an existing kit sends only what changed, a cleared value as null, and
// says "saved" only when the stored kit came back as the form shows it. A
// member without "brand_kit_management" reads the kits without changing them.
class BrandKitPage : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kNewKey = QStringLiteral("_new");

    BrandKitPage(const PageContext &context, BrandPagesSetup setup, QWidget *parent = nullptr);
    ~BrandKitPage() override;

    // Default first; among the same, the more recently updated first.
    static QList<BrandKit> sorted(QList<BrandKit> kits);

    Resource<QList<BrandKit>> *resource() const { return m_kits; }
    const QList<BrandKit> &kits() const;
    PageFrame *frame() const { return m_frame; }
    bool isOpen(const QString &key) const { return m_open.contains(key); }
    BrandKitDraft *draft(const QString &key) const { return m_drafts.value(key); }

    void toggleOpen(const QString &id);
    void openNewForm();
    void closeNewForm();
    QCoro::Task<void> save(QString key);
    QCoro::Task<void> remove(BrandKit kit);
    QCoro::Task<void> makeDefault(BrandKit kit);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool canManage() const;
    QList<KeyedColumn::Entry> content() const;
    QWidget *kitCard(const BrandKit &kit) const;
    QWidget *newKitCard() const;
    QWidget *emptyCard() const;
    QWidget *editorFor(const QString &key, bool editable) const;
    void openMenu(QWidget *anchor, const BrandKit &kit);
    void dropDraft(const QString &key);
    void rebaseDrafts();
    void redraw();
    void toast(ToastVariant variant, const QString &title) const;

    const PageContext &m_context;
    BrandPagesSetup m_setup;
    std::shared_ptr<BrandKitRepository> m_repository;
    Resource<QList<BrandKit>> *m_kits = nullptr;
    PageFrame *m_frame = nullptr;
    QPointer<PullToRefresh> m_pull;
    QSet<QString> m_open;
    QMap<QString, QPointer<BrandKitDraft>> m_drafts;
};
