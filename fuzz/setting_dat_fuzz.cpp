// setting.dat edited by hand or damaged: parsing never fails, what parses saves and parses back the same,
// and the category list built from it answers every lookup.

#include "FuzzSupport.h"
#include "categories/CategoryList.h"
#include "categories/SettingDat.h"

// Feeds arbitrary bytes to ParseSettingDat. A refused file must come with a non-empty message and
// reason. An accepted table must have a positive size, one width per column and one row vector per
// row. It must also come back unchanged after SerializeSettingDat and a second parse. Loaded into
// a CategoryList, it must hold at most kMaxCategories names. Each name must be found again by
// case-insensitive and by exact lookup at or before its own position, and each must have a kind
// and at most 20 suggestions. KindOf on a prefix of the raw bytes only has to return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const SettingDatResult r = ParseSettingDat(raw, "setting.dat");
    if (r.status != SettingDatStatus::Ok) {
        FUZZ_CHECK(!SettingDatMessage(r).empty() && !r.error.reason.empty());
        return 0;
    }
    const CellTable& t = r.table;
    FUZZ_CHECK(t.cols > 0 && t.rows > 0);
    FUZZ_CHECK(static_cast<int>(t.widths.size()) == t.cols && static_cast<int>(t.cells.size()) == t.rows);

    const SettingDatResult again = ParseSettingDat(SerializeSettingDat(t), "setting.dat");
    FUZZ_CHECK(again.status == SettingDatStatus::Ok);
    FUZZ_CHECK(again.table.cols == t.cols && again.table.rows == t.rows);
    FUZZ_CHECK(again.table.widths == t.widths);
    FUZZ_CHECK(again.table.cells == t.cells);

    CategoryList list;
    list.LoadFrom(t);
    FUZZ_CHECK(list.Count() <= kMaxCategories);
    for (int i = 0; i < list.Count(); ++i) {
        const int at = list.IndexOf(list.Name(i));
        FUZZ_CHECK(at >= 0 && at <= i);
        FUZZ_CHECK(list.IndexOfExact(list.Name(i)) <= i);
        FUZZ_CHECK(list.KindOf(list.Name(i)) != CategoryKind::None);
        FUZZ_CHECK(list.Suggestions(i).size() <= 20);
    }
    (void)list.KindOf(raw.substr(0, 16));
    return 0;
}
