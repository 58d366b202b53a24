// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace icons {

// The application icon as a scalable picture: the painted icon's layout and colours in
// vector shapes, for the icon theme's scalable folder.
class IconSvg {
public:
    static std::string draw();
};

}  // namespace icons
