/*
 * Re-applies the proportional layout on each size change, moving every listed control found by its
 * name.
 */
#include "window/layout_handler.h"

#include "platform/toolkit/form.h"
#include "window/layout.h"

namespace chenglan {

void bindProportionalLayout(Form& window)
{
    window.sizeChanged = [&window] {
        for (const Placement& placement : proportionalLayout(window.width(), window.height()))
            window.control(placement.control).move(placement.geometry);
    };
}

} // namespace chenglan
