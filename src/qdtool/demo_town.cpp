/*
 * Builds an invented telephone directory in memory from a seed and the wanted sizes. buildTown
 * makes the header and version stamp, then TownBuilder fills the two record stores and finally
 * sets the column widths from the longest values written. TownPlan supplies people, streets and
 * firm names, NumberPool supplies distinct numbers, and RecordBuilder encodes the values into a
 * store. These helpers draw from one shared generator, so adding, removing or reordering a draw
 * changes what a given seed produces from that point on. Vocabulary arrives in UTF-8 and is stored
 * in Windows-1251.
 */
#include "qdtool/demo_town.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "qdtool/demo_names.h"
#include "qdtool/demo_random.h"
#include "search/text_match.h"
#include "store/column_width_scaling.h"
#include "store/cp1251.h"
#include "store/directory_creation.h"
#include "store/format.h"

namespace qd::tool::demo {

namespace {

// Mixed into the seed so that the version stamp comes from a sequence of its own and takes no draw
// from the town's generator.
constexpr std::uint64_t kStampSalt = 0x5DEECE66Dull;
constexpr std::uint32_t kLargestStamp = 2147483646;
// Typical stored record sizes, to size the stores once instead of growing them step by step.
constexpr std::size_t kResidentialRecordEstimate = 80;
// Affects the first allocation alone; RecordBuilder::finish enlarges a store that turns out too
// small.
constexpr std::size_t kOrganisationRecordEstimate = 90;

// The result fits 32 bits up to exponent 9. Callers pass the digit count less one, so 7 digits
// give 1,000,000.
std::uint32_t pow10(int exponent) {
    std::uint32_t value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}

// The result has one byte per character, which the initials in organisationName and the width
// counts in fitColumnWidths depend on.
std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8);
}

// Compares bytes, so both texts must be in the same encoding; here both are UTF-8.
bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The feminine form of a surname: Иванов -> Иванова, Островский -> Островская,
// Толстой -> Толстая; Шевченко and Черных stay as they are.
std::string feminineSurname(std::string_view male) {
    std::string female(male);
    if (endsWith(male, "ий") || endsWith(male, "ой")) {
        // Removes the last two letters, four bytes in UTF-8; "ой" has the same length, so one size
        // serves both endings.
        female.resize(female.size() - std::string_view("ий").size());
        female += "ая";
    } else if (endsWith(male, "ов") || endsWith(male, "ев") || endsWith(male, "ёв") ||
               endsWith(male, "ин") || endsWith(male, "ын")) {
        female += "а";
    }
    return female;
}

// The parts are in Windows-1251, so front() of a name is a whole letter.
struct Person {
    std::string name;
    std::string patronymic;
    std::string surname;
};

struct Street {
    std::string name;
    // Index into the plan's list of districts.
    std::size_t district;
    std::uint32_t houses;  // house numbers run from 1 to this
    std::uint32_t flats;   // 0: private houses without flats
};

// The vocabulary in Windows-1251 and the town's streets.
class TownPlan {
public:
    explicit TownPlan(DemoRandom& random) : m_random(random) {
        for (const MaleName& male : maleNames()) {
            m_maleNames.push_back(
                {cp(male.name), cp(male.sonPatronymic), cp(male.daughterPatronymic)});
        }
        for (std::string_view female : femaleNames()) {
            m_femaleNames.push_back(cp(female));
        }
        for (std::string_view surname : surnames()) {
            // The feminine form is made before conversion because feminineSurname compares with
            // UTF-8 endings.
            m_surnames.push_back({cp(surname), cp(feminineSurname(surname))});
        }
        for (std::string_view district : districts()) {
            m_districts.push_back(cp(district));
        }
        for (std::string_view shop : shopNames()) {
            m_shopNames.push_back(cp(shop));
        }
        for (std::string_view start : firmNameStarts()) {
            m_firmStarts.push_back(cp(start));
        }
        for (std::string_view end : firmNameEnds()) {
            m_firmEnds.push_back(cp(end));
        }
        // Must come last: each street draws a district, and the list has to be filled by then.
        layStreets();
    }

    Person person(bool female) {
        // The patronymic comes from a separately drawn father, so a son may bear his father's
        // name.
        const auto& father = m_random.pick(m_maleNames);
        const auto& surname = m_random.pick(m_surnames);
        if (female) {
            return {m_random.pick(m_femaleNames), father.daughterPatronymic, surname.female};
        }
        return {m_random.pick(m_maleNames).name, father.sonPatronymic, surname.male};
    }

    // Main streets are drawn more often than side streets.
    const Street& street() {
        // m_weightEnds holds running totals, and the first one above the ticket marks the street.
        // Weights 8, 1, 3 give ends 8, 9, 12: ticket 7 picks the first street, 8 the second, 11
        // the third. The ticket is below the last end, so the search finds a street.
        const std::uint32_t ticket = m_random.below(m_weightTotal);
        const auto it = std::upper_bound(m_weightEnds.begin(), m_weightEnds.end(), ticket);
        return m_streets[static_cast<std::size_t>(it - m_weightEnds.begin())];
    }

    std::string house(const Street& street) {
        std::string text = std::to_string(1 + m_random.below(street.houses));
        if (m_random.chance(7)) {
            // Repeated entries act as weights: of five equal chances "а" and "б" have two each and
            // "в" one. The array is converted once, on first use.
            static const std::string kLetters[] = {cp("а"), cp("а"), cp("б"), cp("б"), cp("в")};
            text += m_random.pick(kLetters);
        }
        return text;
    }

    const std::string& district(const Street& street) const { return m_districts[street.district]; }

    std::string firmName() {
        const std::string& start = m_random.pick(m_firmStarts);
        std::string end = m_random.pick(m_firmEnds);
        // A start that matches the drawn ending in lower case would double the word, so the first
        // ending of the list is taken instead.
        if (LowerCyrillic(start) == end) {
            end = m_firmEnds.front();
        }
        return start + end;
    }
    const std::string& shopName() { return m_random.pick(m_shopNames); }

private:
    struct MaleForms {
        std::string name;
        std::string sonPatronymic;
        std::string daughterPatronymic;
    };
    struct SurnameForms {
        std::string male;
        std::string female;
    };

    void addStreet(std::string name, std::uint32_t weight, std::uint32_t houses,
                   std::uint32_t flats) {
        const auto district = m_random.below(static_cast<std::uint32_t>(m_districts.size()));
        // m_streets and m_weightEnds grow together; street() uses a position in one as an index
        // into the other.
        m_streets.push_back({std::move(name), district, houses, flats});
        m_weightTotal += weight;
        m_weightEnds.push_back(m_weightTotal);
    }

    // An avenue has weight 8, 80 to 229 houses and 120 to 319 flats, and so turns up in addresses
    // far more often than a lane.
    void addAvenue(std::string_view name) {
        addStreet(cp(name) + cp(" пр-т"), 8, 80 + m_random.below(150), 120 + m_random.below(200));
    }
    void addUlitsa(std::string_view name) {
        // Seven streets in ten have blocks with 40 to 239 flats; the others get 0, which
        // addResident takes as private houses.
        const std::uint32_t flats = m_random.chance(70) ? 40 + m_random.below(200) : 0;
        addStreet(cp(name) + cp(" ул."), 1 + m_random.below(4), 15 + m_random.below(120), flats);
    }
    // Lanes have the lowest weight, 6 to 40 houses and no flats.
    void addLane(std::string_view name) {
        addStreet(cp(name) + cp(" пер."), 1, 6 + m_random.below(35), 0);
    }

    // Each genitive name gives at least one street, so the total weight is not zero as long as
    // that list has entries. One name may also serve an avenue and a lane, each with its own
    // district and size.
    void layStreets() {
        for (std::string_view name : genitiveStreetNames()) {
            addUlitsa(name);
            if (m_random.chance(12)) {
                addAvenue(name);
            }
            if (m_random.chance(15)) {
                addLane(name);
            }
        }
        for (const AdjectiveName& name : adjectiveStreetNames()) {
            if (m_random.chance(85)) {
                // The adjective agrees with the kind of street: feminine for "ул.", masculine for
                // "пер." and "пр-т".
                addUlitsa(name.feminine);
            }
            if (m_random.chance(35)) {
                addLane(name.masculine);
            }
            if (m_random.chance(6)) {
                addAvenue(name.masculine);
            }
        }
    }

    DemoRandom& m_random;
    std::vector<MaleForms> m_maleNames;
    std::vector<std::string> m_femaleNames;
    std::vector<SurnameForms> m_surnames;
    std::vector<std::string> m_districts;
    std::vector<std::string> m_shopNames;
    std::vector<std::string> m_firmStarts;
    std::vector<std::string> m_firmEnds;
    std::vector<Street> m_streets;
    std::vector<std::uint32_t> m_weightEnds;
    std::uint32_t m_weightTotal = 0;
};

// Unique subscriber numbers of the given length, starting with 2 to 9.
class NumberPool {
public:
    // For 4 digits the numbers run from 2000 to 9999: m_first is 2000 and m_count 8000, with one
    // flag for each number.
    NumberPool(int digits, DemoRandom& random)
        : m_random(random),
          m_first(2 * pow10(digits - 1)),
          m_count(8 * pow10(digits - 1)),
          m_used(m_count, false) {}

    std::string draw() {
        // Draws again on a number already used, so it ends only while a free one is left.
        // maxRecords allows half of the pool, which keeps the average at two tries or fewer.
        while (true) {
            const std::uint32_t offset = m_random.below(m_count);
            if (!m_used[offset]) {
                m_used[offset] = true;
                return std::to_string(m_first + offset);
            }
        }
    }

private:
    DemoRandom& m_random;
    std::uint32_t m_first;
    std::uint32_t m_count;
    std::vector<bool> m_used;
};

// Record texts: column marker before each value, unit separator at the end.
class RecordBuilder {
public:
    explicit RecordBuilder(RecordStore& store) : m_store(store) {}

    RecordBuilder& value(std::string_view text) {
        // m_column counts the values already written, so it is the zero-based index here and
        // becomes the marker, counted from 1, below. A record may have at most kMaxFields values.
        m_longest[static_cast<std::size_t>(m_column)] =
            std::max(m_longest[static_cast<std::size_t>(m_column)], text.size());
        // The marker is written for an empty value too, which keeps later values in their own
        // columns.
        m_text += static_cast<char>(++m_column);
        m_text += text;
        return *this;
    }

    // The longest value of each column so far, in characters.
    const std::array<std::size_t, kMaxFields>& longest() const { return m_longest; }

    void finish() {
        m_text += static_cast<char>(format::kUnitSeparator);
        if (m_store.length() + m_text.size() + format::kRecordHeaderSize >= m_store.capacity()) {
            // Doubling keeps reallocations few when the estimate was short; the added step makes
            // it work from a capacity of zero.
            m_store.setCapacity(2 * m_store.capacity() + format::kStoreGrowthStep);
        }
        // Each builder numbers its own store's records from 1.
        m_store.append(++m_number, m_text);
        m_text.clear();
        m_column = 0;
    }

private:
    RecordStore& m_store;
    std::string m_text;
    int m_column = 0;
    std::uint32_t m_number = 0;
    std::array<std::size_t, kMaxFields> m_longest{};
};

// Writes straight into the stores of the Town it is given, which must outlive it, as must the
// size. Call fitColumnWidths after both build methods, since it uses the lengths they recorded.
class TownBuilder {
public:
    TownBuilder(const TownSize& size, Town& town)
        : m_size(size),
          m_random(size.seed),
          m_plan(m_random),
          m_numbers(size.digits, m_random),
          m_residential(town.residential),
          m_organisation(town.organisation) {
        town.residential.setCapacity(size.residential * kResidentialRecordEstimate +
                                     format::kStoreGrowthStep);
        town.organisation.setCapacity(size.organisations * kOrganisationRecordEstimate +
                                      format::kStoreGrowthStep);
    }

    void buildResidents() {
        for (std::size_t i = 0; i < m_size.residential; ++i) {
            addResident();
        }
    }

    // Every field is present, so the columns are the fields in order. The stored widths give
    // the longest value, or the caption, room in the stored face.
    void fitColumnWidths(DirectoryHeader& header) const {
        for (const TableKind table : {TableKind::Residential, TableKind::Organisation}) {
            const RecordBuilder& records =
                table == TableKind::Residential ? m_residential : m_organisation;
            const auto fields = fieldDescriptors(table);
            for (std::size_t field = 0; field < fields.size(); ++field) {
                // The caption is converted first so that its size counts characters like the
                // recorded lengths. In an empty table the caption alone decides the width.
                const std::size_t chars =
                    std::max(records.longest()[field], cp(fields[field].columnCaption).size());
                // Header columns are numbered from 1, fields from 0.
                header.setColumnWidth(table, static_cast<int>(field) + 1,
                                      static_cast<std::int32_t>(chars * kStoredAverageCharWidth) +
                                          2 * kCellTextInset);
            }
        }
    }

    void buildOrganisations() {
        // The one-of-a-kind organisations come first, so that they get their places before the
        // drawn ones fill the table.
        for (const OrganisationKind& kind : organisationKinds()) {
            if (kind.style == NameStyle::Unique) {
                addOrganisation(kind, cp(kind.name));
            }
        }
        std::vector<std::uint32_t> counters(organisationKinds().size(), 0);
        // The count is of records, not organisations; one organisation may add several.
        while (m_organisations < m_size.organisations) {
            const std::size_t k = drawKind(counters);
            // The counter is raised before use, so a numbered kind starts at №1.
            addOrganisation(organisationKinds()[k], organisationName(k, ++counters[k]));
        }
    }

private:
    void addResident() {
        const Person person = m_plan.person(m_random.chance(52));
        const Street& street = m_plan.street();
        std::string flat;
        if (street.flats > 0) {
            flat = std::to_string(1 + m_random.below(street.flats));
        } else if (m_random.chance(10)) {
            flat = std::to_string(1 + m_random.below(2));
        }
        // A building number is drawn for streets with flats; elsewhere the test stops before using
        // a random draw.
        const bool hasBuilding = street.flats > 0 && m_random.chance(10);
        // The order of these calls sets the column numbers and must match the field order of the
        // residential table.
        m_residential.value(m_numbers.draw())
            .value(person.surname + ' ' + person.name + ' ' + person.patronymic)
            .value(street.name)
            .value(m_plan.house(street))
            .value(hasBuilding ? std::to_string(1 + m_random.below(3)) : std::string())
            .value(flat)
            .value(m_plan.district(street))
            .finish();
    }

    // The numbered kinds stop at their count for a town of this size.
    std::size_t drawKind(const std::vector<std::uint32_t>& counters) {
        const auto kinds = organisationKinds();
        std::uint32_t total = 0;
        for (const OrganisationKind& kind : kinds) {
            total += kind.weight;
        }
        while (true) {
            std::uint32_t ticket = m_random.below(total);
            std::size_t k = 0;
            // Walks the weights until the ticket falls inside one. With weights 5, 0, 3, ticket 5
            // leaves 0, passes the zero weight and stops at the third kind, so a kind of weight 0
            // is not drawn.
            while (ticket >= kinds[k].weight) {
                ticket -= kinds[k].weight;
                ++k;
            }
            // Multiplying before dividing keeps small shares: 12 per ten thousand gives 6 for 5000
            // records. For 500 the quotient is 0 and is raised to 1.
            const std::size_t cap =
                std::max<std::size_t>(1, kinds[k].perTenThousand * m_size.organisations / 10000);
            // A numbered kind that is full causes a new draw, so some kind with a weight must
            // remain open.
            if (kinds[k].style != NameStyle::Numbered || counters[k] < cap) {
                return k;
            }
        }
    }

    std::string organisationName(std::size_t k, std::uint32_t ordinal) {
        const OrganisationKind& kind = organisationKinds()[k];
        const std::string base = cp(kind.name);
        switch (kind.style) {
            case NameStyle::Numbered:
                return base + cp(" №") + std::to_string(ordinal);
            case NameStyle::Firm:
                return base + cp(" «") + m_plan.firmName() + cp("»");
            case NameStyle::Shop:
                return base + cp(" «") + m_plan.shopName() + cp("»");
            case NameStyle::Owner: {
                const Person owner = m_plan.person(m_random.chance(40));
                // Surname and two initials, as in "Орлов С. П."; each initial is one byte of
                // Windows-1251.
                return base + ' ' + owner.surname + ' ' + owner.name.front() + ". " +
                       owner.patronymic.front() + '.';
            }
            case NameStyle::Unique:
                break;
        }
        return base;
    }

    // One record per department, the main telephone first.
    void addOrganisation(const OrganisationKind& kind, const std::string& name) {
        // The address is drawn once and shared by all departments, while the telephone number and
        // office are drawn for each record.
        const Street& street = m_plan.street();
        const std::string house = m_plan.house(street);
        const std::string building =
            m_random.chance(8) ? std::to_string(1 + m_random.below(2)) : std::string();
        const bool unique = kind.style == NameStyle::Unique;
        // A unique organisation gets all its departments. Others get the first 1 to n of the list,
        // so such a kind needs at least one entry.
        const auto count =
            unique ? kind.departments.size()
                   : 1 + m_random.below(static_cast<std::uint32_t>(kind.departments.size()));
        const bool hasOffices = kind.style == NameStyle::Firm || unique ||
                                (kind.style == NameStyle::Numbered && m_random.chance(30));
        // The second condition may cut an organisation short, so that the table ends at exactly
        // the requested number of records.
        for (std::size_t d = 0; d < count && m_organisations < m_size.organisations; ++d) {
            m_organisation.value(m_numbers.draw())
                .value(name)
                .value(cp(kind.departments[d]))
                .value(street.name)
                .value(house)
                .value(building)
                .value(hasOffices ? office() : std::string())
                .value(m_plan.district(street))
                .finish();
            ++m_organisations;
        }
    }

    std::string office() {
        if (!m_random.chance(60)) {
            return {};
        }
        // Gives 101 to 130 on the first floor up to 401 to 430 on the fourth: draws of 2 and 6
        // make 307.
        return std::to_string((1 + m_random.below(4)) * 100 + 1 + m_random.below(30));
    }

    const TownSize& m_size;
    // Must stay above m_plan and m_numbers: members are initialised in declaration order, both
    // keep a reference to it, and the plan already draws in its constructor.
    DemoRandom m_random;
    TownPlan m_plan;
    NumberPool m_numbers;
    RecordBuilder m_residential;
    RecordBuilder m_organisation;
    std::size_t m_organisations = 0;
};

// The field sets keep their defaults, and fitColumnWidths counts on every field being present.
DirectoryHeader townHeader(const TownSize& size) {
    NewDirectoryParams params;
    params.caption = cp("Демоград — телефонный справочник");
    params.digitsText = std::to_string(size.digits);
    params.description = cp("Вымышленный город Демоград: " + std::to_string(size.residential) +
                            " квартирных телефонов и " + std::to_string(size.organisations) +
                            " телефонов организаций. Все имена, адреса и номера придуманы.");
    DirectoryHeader header = buildNewHeader(params);
    header.setRestoreMark(format::kDefaultRestoreMark);
    return header;
}

}  // namespace

std::size_t maxRecords(int digits) {
    // Half of the 8 * pow10(digits - 1) numbers in NumberPool, so that draw() keeps finding free
    // ones quickly: 4000 of 8000 for 4 digits.
    return 4 * std::size_t{pow10(digits - 1)};
}

Town buildTown(const TownSize& size) {
    Town town;
    town.header = townHeader(size);
    // The remainder lies between 0 and kLargestStamp, both included.
    town.versionStamp = static_cast<std::uint32_t>(DemoRandom(size.seed ^ kStampSalt).next() %
                                                   (std::uint64_t{kLargestStamp} + 1));
    TownBuilder builder(size, town);
    builder.buildResidents();
    builder.buildOrganisations();
    // Has to follow both build steps; earlier, the recorded lengths would be incomplete.
    builder.fitColumnWidths(town.header);
    return town;
}

}  // namespace qd::tool::demo
