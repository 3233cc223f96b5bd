/*
 * Decodes two Windows-1251 keys to Unicode on each comparison and orders them with one QCollator,
 * which the constructor sets up once for Russian.
 */
#include "window/platform/locale_collation.h"

#include "window/platform/text_conversion.h"

namespace qd {

RussianCollation::RussianCollation() : m_collator(QLocale(QLocale::Russian, QLocale::Russia)) {
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setIgnorePunctuation(false);
    m_collator.setNumericMode(false);
}

bool RussianCollation::operator()(std::string_view a, std::string_view b) const {
    return m_collator.compare(fromCp1251(a), fromCp1251(b)) < 0;
}

}  // namespace qd
