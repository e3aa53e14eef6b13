#include "platform/ui/snap_layouts.h"

namespace {
// Linux and macOS: nothing to register.
class NoSnapLayouts : public SnapLayouts
{
public:
    void registerMaximiseButton(QWidget *) override { }
};
} // namespace

SnapLayouts &SnapLayouts::instance()
{
    static NoSnapLayouts layouts;
    return layouts;
}
