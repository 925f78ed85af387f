/*
 * Exercises the station table as a cursor over rows: opening, moving, editing, deleting, filtering
 * and notifying observers. Values are assigned by field name between append or edit and post,
 * while the row store underneath is read by row number and typed field. A position counts visible
 * rows and a row number counts stored ones, so the two part as soon as a filter hides something.
 * Rows can also be shared with a holder, who goes on seeing them as they were when handed out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/scrambler.h"
#include "catalogue/station_table.h"

namespace mv {
namespace {

// Catches TableError only; another exception escapes and fails the test. A call that goes through
// gives "no error", which matches none of the expected messages.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const TableError& e) {
    return e.what();
  }
  return "no error";
}

// Appends favourites named by the texts, in order.
void AppendNamed(StationTable& table, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    table.append();
    table.setText("RADYOADI", name);
    // Ends the insert with the cursor on the new row, so after the loop the last name is current.
    table.post();
  }
}

// Moves the table's cursor. At the end eof is set but the last row is still current, so a delete
// right after a walk removes that row.
std::vector<std::string> WalkNames(StationTable& table) {
  std::vector<std::string> names;
  for (table.first(); !table.eof(); table.next()) names.push_back(table.text("RADYOADI"));
  return names;
}

TEST(StationTable, ClosedAndReadOnlyTablesRefuseWithTheirName) {
  auto favourites = MakeFavouritesTable();
  auto catalogue = MakeCatalogueTable();
  // The questions about state are answered on a closed table, while moving, appending and reading
  // throw.
  EXPECT_FALSE(favourites->isOpen());
  EXPECT_TRUE(favourites->isEmpty());
  EXPECT_TRUE(favourites->eof());
  const std::string closed = "QFavorilerim: Cannot perform this operation on a closed dataset";
  EXPECT_EQ(ErrorOf([&] { favourites->first(); }), closed);
  EXPECT_EQ(ErrorOf([&] { favourites->append(); }), closed);
  EXPECT_EQ(ErrorOf([&] { favourites->text("RADYOADI"); }), closed);
  // Opened first, so that being closed cannot be the reason for the refusals below. The table was
  // given no rows either, yet deleteCurrent reports read-only and not the empty dataset.
  catalogue->open();
  EXPECT_EQ(ErrorOf([&] { catalogue->append(); }), "QRadyolar: Cannot modify a read-only dataset");
  EXPECT_EQ(ErrorOf([&] { catalogue->deleteCurrent(); }),
            "QRadyolar: Cannot modify a read-only dataset");
  EXPECT_EQ(ErrorOf([&] { catalogue->text("NOPE"); }), "QRadyolar: Field 'NOPE' not found");
}

TEST(StationTable, MissingValuesReadAsEmptyTextAndFailAsInteger) {
  auto table = MakeFavouritesTable();
  table->open();
  table->append();
  table->setInteger("ID", 7);
  table->post();
  // Field names match whatever their letter case, so "id" finds ID.
  EXPECT_EQ(table->integer("id"), 7);
  EXPECT_EQ(table->text("ID"), "7");
  // A field never set holds monostate. Reading it as text gives the same "" as an empty text, so
  // only value() can tell the two apart; an integer has no such neutral reading and throws.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(table->value("SEHIR")));
  EXPECT_EQ(table->text("SEHIR"), "");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(table->value("DINLEMESAYISI")));
  EXPECT_EQ(ErrorOf([&] { table->integer("DINLEMESAYISI"); }),
            "QFavorilerim: Field 'DINLEMESAYISI' has no value");
  table->edit();
  // Text given to an integer field is parsed on assignment, so a bad one fails there and not at
  // post. The failure leaves the edit open and the earlier assignment in place: the post below
  // still stores 12.
  table->setText("ID", "12");
  EXPECT_EQ(ErrorOf([&] { table->setText("DINLEMESAYISI", "x1"); }),
            "QFavorilerim: 'x1' is not a valid integer value");
  table->post();
  EXPECT_EQ(table->integer("ID"), 12);
  EXPECT_EQ(ErrorOf([&] { table->setText("ID", "1"); }),
            "QFavorilerim: Dataset not in edit or insert mode");
}

TEST(StationTable, AssignedTextsAreCutToWidthAndAtTheFirstZeroByteAddressesKeepEveryByte) {
  ScrambleKeys keys;
  // The fourth scrambled byte is zero when the fourth plain byte equals the key's high byte.
  std::string plain = "abc?";
  // Scrambling xors the fourth byte with a key byte, so xoring the result with '?' gives that key
  // byte back, and a plain byte equal to it scrambles to zero. This works as long as the key byte
  // depends on the first three characters alone, which stay unchanged; the assertion below
  // confirms it.
  plain[3] = static_cast<char>(ScrambleText(plain, keys)[3] ^ '?');
  std::string scrambled = ScrambleText(plain, keys);
  ASSERT_EQ(scrambled[3], '\0');

  // Widths belong to the shape, so each case names its own. In the FREKANS case the literal is
  // split after \0 because "\01" would be read as one octal escape, and the length 6 is passed
  // because the string would otherwise end at the zero.
  struct Case {
    bool catalogueShape;
    const char* field;
    std::string assigned;
    std::string stored;
  } cases[] = {
      {false, "RADYOADI", std::string(45, 'r'), std::string(40, 'r')},
      {false, "URL", std::string(62, 'u'), std::string(62, 'u')},
      {true, "URL", std::string(1025, 'u'), std::string(1024, 'u')},
      {false, "WEB", std::string(1024, 'w'), std::string(1024, 'w')},
      {false, "FREKANS",
       std::string("10\0"
                   "1.5",
                   6),
       "10"},
      // A scrambled address is bytes: a zero byte inside it, or at its end, stays.
      {false, "WEB", scrambled, scrambled},
      {true, "URL", scrambled + '\0', scrambled + '\0'},
      {false, "SEHIR", "", ""},
  };
  for (const Case& c : cases) {
    // Built directly as editable for both shapes, since the table from MakeCatalogueTable would
    // refuse the append.
    StationTable table("T", c.catalogueShape ? CatalogueShape() : FavouritesShape(),
                       TableAccess::kEditable);
    table.open();
    table.append();
    table.setText(c.field, c.assigned);
    table.post();
    EXPECT_EQ(table.text(c.field), c.stored) << c.field;
    // An assigned empty text is still a text, unlike a field that was never set.
    EXPECT_TRUE(std::holds_alternative<std::string>(table.value(c.field))) << c.field;
  }
  // Widths count characters: 41 Turkish letters keep 40, each one byte in code page 1254.
  auto table = MakeFavouritesTable();
  table->open();
  table->append();
  std::string letters;
  for (int i = 0; i < 41; ++i) letters += "ş";
  table->setTextUtf8("RADYOADI", letters);
  table->post();
  // Each ş is two bytes in UTF-8 and the single byte FE here, so 82 bytes come in, 40 are stored
  // and 80 are read back. Cutting to 40 bytes before the conversion would have kept only 20
  // letters.
  EXPECT_EQ(table->text("RADYOADI"), std::string(40, '\xFE'));
  EXPECT_EQ(table->textUtf8("RADYOADI"), letters.substr(0, 80));
}

// The texts many rows share are stored once; every row still reads back its own values, also
// past the most distinct values a pool holds, after edits, and after the texts were compacted.
TEST(StationRows, SharedAndDistinctTextsReadBackThroughEditsAndCompaction) {
  const StationShape shape = CatalogueShape();
  // A record depends on i and mark alone, so the expected values of a row can be worked out again
  // at any time without keeping a second copy of all the records.
  auto values = [](int i, const std::string& mark) {
    StationRecord record;
    record.setText(StationField::kRadyoAdi, "Radyo " + std::to_string(i) + mark, 40);
    record.setText(StationField::kUrl, "http://r" + std::to_string(i) + ".example/", 62);
    record.setText(StationField::kSehir, "Şehir " + std::to_string(i), 40);  // distinct
    record.setText(StationField::kYayinTarzi, i % 3 ? "Pop" : "Türk Halk", 40);
    // Every fifth record has no frequency, which mixes missing values among the stored ones: 10
    // has none, 11 has "99.0".
    if (i % 5) record.setText(StationField::kFrekans, std::to_string(88 + i % 20) + ".0", 10);
    record.setText(StationField::kRadyoKodu, "k" + std::to_string(i), 20);
    record.setInteger(StationField::kDinlemeSayisi, i);
    return record;
  };
  constexpr int kRows = 70000;  // more distinct cities than a pool holds
  StationRows rows(shape);
  for (int i = 0; i < kRows; ++i) rows.append(values(i, ""));
  // row is where the record stands now and i is the number it was made from; they differ once rows
  // are erased. A failed ASSERT leaves only this lambda, and the test goes on after the call.
  auto expectRow = [&](int row, int i, const std::string& mark) {
    StationRecord expected = values(i, mark);
    for (int f = 0; f < kStationFieldCount; ++f) {
      auto field = static_cast<StationField>(f);
      ASSERT_EQ(rows.has(row, field), expected.has(field)) << row << " " << f;
      if (IsAddress(field)) {
        ASSERT_EQ(rows.address(row, field), expected.text(field)) << row << " " << f;
      } else if (InfoOf(field).type == FieldType::kText) {
        ASSERT_EQ(rows.text(row, field), expected.text(field)) << row << " " << f;
      } else {
        ASSERT_EQ(rows.integer(row, field), expected.integer(field)) << row << " " << f;
      }
    }
  };
  // 997 shares no factor with 3, 5 or 20, so the 71 sampled rows do not fall into step with the
  // repeating styles and frequencies.
  for (int i = 0; i < kRows; i += 997) expectRow(i, i, "");
  expectRow(kRows - 1, kRows - 1, "");
  rows.replace(5, values(5, " yeni"));
  rows.replace(69000, values(69000, " yeni"));
  expectRow(5, 5, " yeni");
  expectRow(69000, 69000, " yeni");
  expectRow(6, 6, "");
  // Deleting most rows leaves the arena mostly garbage, which compacts it.
  for (int i = 0; i < 60000; ++i) rows.erase(rows.size() - 2);
  ASSERT_EQ(rows.size(), kRows - 60000);
  expectRow(5, 5, " yeni");
  expectRow(9998, 9998, "");
  expectRow(rows.size() - 1, kRows - 1, "");
  // Name, address and code of a five-digit row take 39 bytes, about 2.7 million for all 70000 rows
  // and under 0.4 million for the 10000 left. The limit can hold only if the erased texts were
  // given back.
  EXPECT_LT(rows.textBytes(), std::size_t{1} << 20);
}

TEST(StationTable, RowsKeepStorageOrderThroughEditsAndDeletes) {
  auto table = MakeFavouritesTable();
  table->open();
  AppendNamed(*table, {"a", "b", "c", "d"});
  EXPECT_EQ(table->currentPosition(), 3);
  // Taken while "c" is row 2. Deleting "a" moves it to row 1, and the id has to move with it: row
  // numbers shift, ids do not.
  std::uint32_t idOfC = table->rows().rowId(2);

  table->first();
  table->next();
  table->edit();
  table->setText("RADYOADI", "B");
  table->post();
  table->first();
  // The row after the deleted one becomes current, here "B".
  table->deleteCurrent();
  EXPECT_EQ(table->text("RADYOADI"), "B");
  EXPECT_EQ(WalkNames(*table), (std::vector<std::string>{"B", "c", "d"}));
  EXPECT_EQ(table->rows().rowId(1), idOfC);

  // The last row has none after it, so deleting it makes the one before current: position 2 goes
  // and 1 is left.
  table->setCurrentPosition(2);
  table->deleteCurrent();
  EXPECT_EQ(table->currentPosition(), 1);
  // No edit is pending here, so cancel raises nothing and leaves the cursor where it was.
  table->cancel();
  table->edit();  // a pending edit is posted by moving
  table->setText("RADYOADI", "C");
  table->first();
  EXPECT_EQ(WalkNames(*table), (std::vector<std::string>{"B", "C"}));
  table->deleteCurrent();
  table->deleteCurrent();
  EXPECT_TRUE(table->isEmpty());
  EXPECT_EQ(ErrorOf([&] { table->deleteCurrent(); }),
            "QFavorilerim: Cannot perform this operation on an empty dataset");
  table->close();
  EXPECT_FALSE(table->isOpen());
  EXPECT_EQ(table->rows().size(), 0);
}

// Rows handed to another thread stay as they were while the table goes on changing.
TEST(StationTable, SharedRowsNeverChangeUnderTheirHolder) {
  auto table = MakeFavouritesTable();
  table->open();
  AppendNamed(*table, {"a", "b", "c"});
  // Taken before an edit, a delete and an append, so each way of changing the rows has its chance
  // to show through to the holder.
  std::shared_ptr<const StationRows> held = table->sharedRows();
  table->first();
  table->edit();
  table->setText("RADYOADI", "A");
  table->post();
  table->next();
  table->deleteCurrent();
  AppendNamed(*table, {"d"});
  // close empties the table's own rows, so this second holder checks that closing does not empty
  // the shared ones too.
  std::shared_ptr<const StationRows> beforeClose = table->sharedRows();
  table->close();
  auto names = [](const StationRows& rows) {
    std::vector<std::string> texts;
    for (int row = 0; row < rows.size(); ++row) {
      texts.emplace_back(rows.text(row, StationField::kRadyoAdi));
    }
    return texts;
  };
  EXPECT_EQ(names(*held), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(names(*beforeClose), (std::vector<std::string>{"A", "c", "d"}));
  EXPECT_EQ(table->rows().size(), 0);
}

TEST(StationTable, RowFilterShowsListedRowsInStorageOrder) {
  auto table = MakeFavouritesTable();
  table->open();
  AppendNamed(*table, {"r0", "r1", "r2", "r3", "r4"});
  // The list may be unordered, repeat itself or point outside the table: 1 counts once, 9 and -2
  // match none of the five rows, and r1 and r3 remain with the cursor on the first.
  table->setRowFilter({3, 1, 1, 9, -2});
  EXPECT_EQ(table->visibleCount(), 2);
  EXPECT_EQ(table->text("RADYOADI"), "r1");
  EXPECT_EQ(WalkNames(*table), (std::vector<std::string>{"r1", "r3"}));

  // An empty filter hides every row and still counts as a filter; clearRowFilter is what brings
  // all rows back.
  table->setRowFilter({});
  EXPECT_TRUE(table->isEmpty());
  EXPECT_TRUE(table->isFiltered());

  table->setRowFilter({4, 2});
  table->next();
  table->deleteCurrent();  // r4: the filter follows the storage numbers
  EXPECT_EQ(WalkNames(*table), (std::vector<std::string>{"r2"}));

  table->clearRowFilter();
  EXPECT_FALSE(table->isFiltered());
  // Clearing puts the cursor on the first row. It does not follow r2, the row shown until now,
  // which stands at position 2 without the filter.
  EXPECT_EQ(table->currentPosition(), 0);
  EXPECT_EQ(WalkNames(*table), (std::vector<std::string>{"r0", "r1", "r2", "r3"}));
}

// Writes each notification down as text in order of arrival, so a single comparison covers which
// ones came, their positions and their order. Position -1 means there is no current row.
class Recorder : public TableObserver {
 public:
  void tableAboutToReset() override { calls.push_back("aboutToReset"); }
  void tableReset() override { calls.push_back("reset"); }
  void rowAboutToBeInserted(int p) override {
    calls.push_back("aboutToInsert " + std::to_string(p));
  }
  void rowInserted(int p) override { calls.push_back("inserted " + std::to_string(p)); }
  void rowChanged(int p) override { calls.push_back("changed " + std::to_string(p)); }
  void rowAboutToBeRemoved(int p) override {
    calls.push_back("aboutToRemove " + std::to_string(p));
  }
  void rowRemoved(int p) override { calls.push_back("removed " + std::to_string(p)); }
  void currentChanged(int p) override { calls.push_back("current " + std::to_string(p)); }
  std::vector<std::string> calls;
};

TEST(StationTable, ObserversHearRowChangesAndOneResetWhileDetached) {
  auto table = MakeFavouritesTable();
  Recorder recorder;
  // Added before open so that opening is heard as well: a reset, then current -1 for the empty
  // table.
  table->addObserver(&recorder);
  table->open();
  AppendNamed(*table, {"a"});
  table->edit();
  table->setText("SEHIR", "x");
  table->post();
  table->deleteCurrent();
  {
    // Until this object goes out of scope, the two appends and the filter reach no observer. Its
    // end gives a single reset pair and then the current row, which is position 0 because the
    // filter shows only "c".
    DetachedViews detached(*table);
    AppendNamed(*table, {"b", "c"});
    table->setRowFilter({1});
  }
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{
                                "aboutToReset", "reset", "current -1", "aboutToInsert 0",
                                "inserted 0", "current 0", "changed 0", "aboutToRemove 0",
                                "removed 0", "current -1", "aboutToReset", "reset", "current 0"}));
  // The recorder is declared after the table and so destroyed before it, which is why it is taken
  // off the list here. The count staying at 13 shows that close no longer reaches it.
  table->removeObserver(&recorder);
  table->close();
  EXPECT_EQ(recorder.calls.size(), 13u);
}

}  // namespace
}  // namespace mv
