/*
 * Decides from its arguments alone what follows a fill: the first step acts only while the filled
 * table's tab is active, the second only when it is not.
 */
#include "search/number_handover.h"

namespace qd {

HandOver numberHandOver(TableKind filled, TableKind activeTab, std::size_t listed,
                        bool completeNumber, SearchMode mode) {
    // One listed record is enough to prevent the hand-over.
    if (activeTab != filled || listed > 0 || !completeNumber) {
        return HandOver::None;
    }
    return mode == SearchMode::Universal ? HandOver::FillOther : HandOver::CopyNumberToOther;
}

AfterHandOver afterNumberHandOver(TableKind filled, TableKind activeTab, std::size_t listed) {
    if (activeTab == filled) {
        return AfterHandOver::None;
    }
    return listed > 0 ? AfterHandOver::ActivateFilledTab : AfterHandOver::EmptyFilledNumberEdit;
}

}  // namespace qd
