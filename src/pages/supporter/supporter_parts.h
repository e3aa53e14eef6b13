#pragma once

#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "utils/user_facing_error.h"
#include "widgets/page/page_context.h"

#include <QColor>
#include <QString>
#include <functional>

class ElegantLabel;

// What the supporter pages draw alike: the brand colour, centred text and keyed sections built from a closure.
namespace supporterparts {

// A failure already put into the page's own words.
class SupportError : public UserFacingError
{
public:
    explicit SupportError(const QString &message)
        : UserFacingError(QStringLiteral("SupportError"), message)
    { }
};

QColor brand();
QColor secondary();
ElegantLabel *centred(TextRole role, const QString &text, std::function<QColor()> color = {}, int weight = 0);
QString letter(const QString &name);
QWidget *block(QWidget *child, const QString &key);
KeyedColumn::Entry entry(const QString &key, const QByteArray &print, std::function<QWidget *()> build);

} // namespace supporterparts
