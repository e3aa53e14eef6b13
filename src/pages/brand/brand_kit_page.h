#pragma once

#include "models/brand_kit.h"
#include "pages/brand/brand_kit_draft.h"
#include "pages/brand/brand_pages_setup.h"
#include "widgets/page/list_page.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>

class BrandKitRepository;

// "/profile/brand-kit": the user's brand kits, the default first and then
// the most recently changed, each a card that opens into its form. A kit's
// input is kept in a draft of its own while its card is closed, so one
// kit's save or a reload never touches another kit's unsaved input; a save
// of an existing kit sends only what changed, a cleared value as null, and
// says "saved" only when the stored kit came back as the form shows it. A
// member without "brand_kit_management" reads the kits without changing them.
class BrandKitPage : public ListPage<BrandKit>
{
    Q_OBJECT

public:
    static inline const QString kNewKey = QStringLiteral("_new");

    BrandKitPage(const PageContext &context, BrandPagesSetup setup, QWidget *parent = nullptr);
    ~BrandKitPage() override;

    // Default first; among the same, the more recently updated first.
    static QList<BrandKit> sorted(QList<BrandKit> kits);

    const QList<BrandKit> &kits() const { return items(); }
    bool isOpen(const QString &key) const { return m_open.contains(key); }
    BrandKitDraft *draft(const QString &key) const { return m_drafts.value(key); }

    void toggleOpen(const QString &id);
    void openNewForm();
    void closeNewForm();
    QCoro::Task<void> save(QString key);
    QCoro::Task<void> remove(BrandKit kit);
    QCoro::Task<void> makeDefault(BrandKit kit);

protected:
    QList<KeyedColumn::Entry> rowEntries() const override;

private:
    BrandKitPage(const PageContext &context, BrandPagesSetup setup, std::shared_ptr<BrandKitRepository> repository,
        QWidget *parent);
    static Spec spec(BrandKitPage *page);
    static Rows rows(std::shared_ptr<BrandKitRepository> repository);
    bool canManage() const;
    QWidget *kitCard(const BrandKit &kit) const;
    QWidget *newKitCard() const;
    QWidget *emptyCard() const;
    // What stands in place of no kits: the empty card, or the new-kit form
    // once it is open.
    QWidget *noKits();
    void fillNoKits();
    QWidget *editorFor(const QString &key, bool editable) const;
    void openMenu(QWidget *anchor, const BrandKit &kit);
    void dropDraft(const QString &key);
    void rebaseDrafts();
    void redraw();
    void toast(ToastVariant variant, const QString &title) const;

    BrandPagesSetup m_setup;
    std::shared_ptr<BrandKitRepository> m_repository;
    QSet<QString> m_open;
    QMap<QString, QPointer<BrandKitDraft>> m_drafts;
    QPointer<QWidget> m_noKits;
    // Whether the holder of no kits shows the new-kit form now.
    bool m_noKitsShowsForm = false;
};
