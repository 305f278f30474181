#pragma once
// What the running program keeps of its composition charts while they are open.
#include <cstdint>

namespace tav {

struct ChartState
{
    // Number of chart dialogs open at the moment (0 when none): a chart opened while
    // another is open is a development of one of its categories, one level deeper.
    std::uint8_t chartLevel = 0;
    // Students of the open class whose history file could be read for the class chart.
    std::uint16_t studentsWithHistory = 0;
};

} // namespace tav
