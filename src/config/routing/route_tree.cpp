/*
 * Matches a path against the route tree, segment by segment. matchInto() tests a route's own
 * pattern at an offset and then offers the remaining segments to its children; the chain, prefixes
 * and parameters gathered on the way are kept only when the whole path is used up.
 */
#include "config/routing/route_tree.h"

#include <QStringList>

namespace {
QStringList segmentsOf(const QString &text)
{
    return text.split(u'/', Qt::SkipEmptyParts);
}

bool matchInto(
    const RouteDef &route, const QStringList &segments, qsizetype offset, const QString &parentPattern, RouteMatch &out)
{
    const QStringList own = segmentsOf(route.pattern);
    if (offset + own.size() > segments.size())
        return false;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < own.size(); ++i) {
        const QString &want = own.at(i);
        const QString &have = segments.at(offset + i);
        if (want.startsWith(u':'))
            params.insert(want.mid(1), have);
        else if (want != have)
            return false;
    }
    const qsizetype consumed = offset + own.size();
    QString fullPattern = parentPattern;
    if (!fullPattern.endsWith(u'/'))
        fullPattern += u'/';
    fullPattern += own.join(u'/');
    if (fullPattern.size() > 1 && fullPattern.endsWith(u'/'))
        fullPattern.chop(1);

    RouteMatch attempt = out;
    attempt.chain.push_back(&route);
    // For "/tasks/7/edit" the route "/tasks/:id" records the real prefix "/tasks/7" here, while
    // fullPath gets the pattern "/tasks/:id".
    attempt.chainPaths.push_back(u'/' + QStringList(segments.mid(0, consumed)).join(u'/'));
    // A child's parameter replaces one of the same name from its parent.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        attempt.params.insert(it.key(), it.value());
    attempt.fullPath = fullPattern;

    if (consumed == segments.size()) {
        out = std::move(attempt);
        return true;
    }
    for (const RouteDef &child : route.children) {
        // Each child fills its own copy, so a branch that fails leaves nothing behind for the next
        // one.
        RouteMatch deeper = attempt;
        if (matchInto(child, segments, consumed, fullPattern, deeper)) {
            out = std::move(deeper);
            return true;
        }
    }
    return false;
}
} // namespace

std::optional<RouteMatch> RouteTree::match(const QString &path) const
{
    const QStringList segments = segmentsOf(path);
    if (segments.isEmpty())
        return std::nullopt; // "/" has no screen of its own
    for (const RouteDef &route : m_routes) {
        RouteMatch result;
        if (matchInto(route, segments, 0, QString(), result))
            return result;
    }
    return std::nullopt;
}
