/*
 * Keeps empty weapon rows only when the current country exists and carries the spec-arms-full
 * flag.
 */
#include "battle/dialogs/BattleSpecContext.h"

#include "battle/dialogs/WeaponTablePainter.h"

namespace zrv {

bool BattleSpecContext::KeepEmptyWeaponRows() const
{
    return m_doc.m_pCurCountry != nullptr && (m_doc.m_pCurCountry->dwFlag & kCountrySpecArmsFull) != 0;
}

}  // namespace zrv
