#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <algorithm>

#include "base/file_io.h"
#include "catalogue/station_file.h"
#include "gui/window_fixture.h"
#include "unit/temp_folder.h"
#include "window/logo_pictures.h"
#include "window/spectrum_view.h"
#include "window/station_model.h"

namespace mv::testing {
namespace {

const QColor kRed(220, 20, 30);
const QColor kBlue(20, 40, 220);

std::string LogoOf(int row) {
  return "http://logos.example/" + std::to_string(row) + ".png";
}

bool Near(QColor seen, QColor expected) {
  return std::abs(seen.red() - expected.red()) < 40 &&
         std::abs(seen.green() - expected.green()) < 40 &&
         std::abs(seen.blue() - expected.blue()) < 40;
}

// Whether some pixel of `image` within `area` has about that colour.
bool Shows(const QImage& image, QRect area, QColor colour) {
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (Near(image.pixelColor(x, y), colour)) return true;
    }
  }
  return false;
}

bool AllBlack(const QImage& image, QRect area) {
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixelColor(x, y) != QColor(0, 0, 0)) return false;
    }
  }
  return true;
}

// A catalogue of many stations, each with a logo; the second failed the directory's last check,
// the third passed it.
class StationLogosTest : public WindowTest {
 protected:
  StationLogosTest() {
    StationRows stations(CatalogueShape());
    for (int i = 0; i < kStations; ++i) {
      StationRecord record;
      record.setInteger(StationField::kId, i + 1);
      record.setText(StationField::kRadyoAdi, "Radyo " + std::to_string(i), 40);
      record.setInteger(StationField::kDinlemeSayisi, 0);
      record.setText(StationField::kLogo, LogoOf(i), kAddressWidth);
      if (i == 1) record.setInteger(StationField::kSonKontrol, 0);
      if (i == 2) record.setInteger(StationField::kSonKontrol, 1);
      stations.append(record);
    }
    WriteFileAtomically(DataFile("melodivanta.lst"), BuildStationFile(stations));
    Picture(kRed, 64, 64).save(QString::fromStdString(DataFile("red.png")));
    // Larger than the pictures kept: scaled once.
    Picture(kBlue, 600, 300).save(QString::fromStdString(DataFile("blue.png")));
    m_data.Write("broken.png", "\x89PNG\r\n\x1a\n not a picture after all");
  }

  static QImage Picture(QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
  }

  // Shows the window with the first row's logo at hand and the third's broken; the others come
  // when the test says.
  TfrmMain& ShowWithLogos() {
    Create();
    logos().Have(LogoOf(0), DataFile("red.png"));
    logos().Have(LogoOf(2), DataFile("broken.png"));
    TfrmMain& window = Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The station list unfolds, as a click on its button does.
    QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
    m_grid = window.Pages().Grid();
    EXPECT_TRUE(m_grid->isVisible());
    Settle();
    return window;
  }

  FakeStationLogos& logos() { return *m_wired->logoSource; }

  // Until every picture the list asks for as it draws is decoded and drawn.
  void Settle() {
    for (int round = 0; round < 2; ++round) {
      m_grid->viewport()->grab();
      EXPECT_TRUE(QTest::qWaitFor([&] { return !m_wired->logos.IsDecoding(); }));
      QCoreApplication::processEvents();
    }
  }

  static QImage Decoration(QTableView& grid, int row) {
    return grid.model()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
  }

  // The name cell's picture as the view draws it: its left part.
  static QImage DrawnCell(QTableView& grid, int row) {
    return grid.viewport()->grab(grid.visualRect(grid.model()->index(row, 0))).toImage();
  }

  static constexpr int kStations = 500;
  QTableView* m_grid = nullptr;
};

TEST_F(StationLogosTest, TheListShowsTheLogosOfTheRowsItDraws) {
  TfrmMain& window = ShowWithLogos();
  QTableView& grid = *window.Pages().Grid();
  const QImage programIcon = m_wired->logos.RowPicture("").toImage();

  // At hand: drawn beside the name; broken or not yet fetched: the program's icon.
  // (The first row is the current one, whose picture the style tints as selected.)
  EXPECT_TRUE(Shows(Decoration(grid, 0), QRect(0, 0, kRowLogoSide, kRowLogoSide), kRed));
  EXPECT_FALSE(Shows(DrawnCell(grid, 0), QRect(0, 0, 24, grid.rowHeight(0)), kBlue));
  EXPECT_EQ(Decoration(grid, 2), programIcon);
  EXPECT_EQ(Decoration(grid, 3), programIcon);
  EXPECT_FALSE(Shows(DrawnCell(grid, 3), QRect(0, 0, 24, grid.rowHeight(3)), kBlue));

  // A logo that comes later is drawn then.
  logos().Arrive(LogoOf(3), DataFile("blue.png"));
  Settle();
  EXPECT_TRUE(Shows(DrawnCell(grid, 3), QRect(0, 0, 24, grid.rowHeight(3)), kBlue));
  // One that turns out missing stays the program's icon.
  logos().Arrive(LogoOf(4), std::nullopt);
  Settle();
  EXPECT_EQ(Decoration(grid, 4), programIcon);

  // Only the rows on the screen were asked for, never the rest of the catalogue.
  const std::vector<std::string>& asked = logos().Asked();
  ASSERT_FALSE(asked.empty());
  const int lastShown = grid.rowAt(grid.viewport()->height() - 1);
  for (const std::string& address : asked) {
    const int row = std::stoi(address.substr(address.rfind('/') + 1));
    EXPECT_LE(row, std::max(lastShown, 0) + 1) << address;
  }
  // Scrolling to the end asks for the rows shown there.
  grid.scrollToBottom();
  Settle();
  EXPECT_NE(std::find(asked.begin(), asked.end(), LogoOf(kStations - 1)), asked.end());
}

TEST_F(StationLogosTest, AFailingStationIsGreyWithATipAndSortsAfterTheWorkingOnes) {
  TfrmMain& window = ShowWithLogos();
  QTableView& grid = *window.Pages().Grid();
  auto text = [&](int row) { return grid.model()->index(row, 1).data(Qt::ForegroundRole); };
  EXPECT_EQ(text(1).value<QBrush>().color(), QColor(140, 140, 140));
  EXPECT_FALSE(text(0).isValid());
  EXPECT_FALSE(text(2).isValid());

  auto hover = [&](int row) {
    const QPoint middle = grid.visualRect(grid.model()->index(row, 2)).center();
    QHelpEvent event(QEvent::ToolTip, middle, grid.viewport()->mapToGlobal(middle));
    QCoreApplication::sendEvent(grid.viewport(), &event);
    return QToolTip::text();
  };
  EXPECT_EQ(hover(0), QString());
  EXPECT_EQ(hover(1), QString::fromUtf8(kFailingStationTip));
  QToolTip::hideText();

  // A header click sorts by name both ways; the failing one is last either way.
  QHeaderView* header = grid.horizontalHeader();
  auto name = [&](int row) { return grid.model()->index(row, 0).data().toString(); };
  for (const char* first : {"Radyo 0", "Radyo 499"}) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return name(0) == QString::fromLatin1(first); }))
        << name(0).toStdString();
    EXPECT_EQ(name(kStations - 1), QStringLiteral("Radyo 1"));
  }
}

TEST_F(StationLogosTest, TheBarShowsThePlayingStationsLogoWhileNoSpectrumIsDrawn) {
  TfrmMain& window = ShowWithLogos();
  QTableView& grid = *window.Pages().Grid();
  QWidget* box = window.Bar().PaintFrame();
  const QRect middle(box->width() / 2 - 3, box->height() / 2 - 3, 6, 6);
  auto play = [&](int row) {
    const QPoint cell = grid.visualRect(grid.model()->index(row, 0)).center();
    // Apart from the last double-click, so that this one is not taken for its third click; its
    // first click makes the row current.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    Settle();
    return box->grab().toImage();
  };

  // Before any station: the program's icon.
  const QImage idle = box->grab().toImage();
  EXPECT_FALSE(AllBlack(idle, middle));

  EXPECT_TRUE(Shows(play(0), middle, kRed));
  // A station whose logo is not at hand shows the program's icon, and its logo once it comes.
  const QImage waiting = play(5);
  EXPECT_EQ(window.Station().StationName, "Radyo 5");
  EXPECT_FALSE(Shows(waiting, middle, kRed));
  EXPECT_FALSE(Shows(waiting, middle, kBlue));
  EXPECT_FALSE(AllBlack(waiting, middle));
  logos().Arrive(LogoOf(5), DataFile("blue.png"));
  Settle();
  EXPECT_TRUE(Shows(box->grab().toImage(), middle, kBlue));

  // While bars are drawn, they alone are shown.
  PixelBuffer& target = window.SpectrumBox().Target();
  target.FillRect(0, 0, target.Width(), target.Height(), 0xFF000000u);
  target.FillRect(0, target.Height() - 10, target.Width(), target.Height(), 0xFFFFFFFFu);
  window.SpectrumBox().Show();
  QCoreApplication::processEvents();
  const QImage bars = box->grab().toImage();
  EXPECT_FALSE(Shows(bars, middle, kBlue));
  EXPECT_TRUE(Shows(bars, QRect(0, box->height() - 5, box->width(), 5), QColor(255, 255, 255)));
}

// What the window makes of a logo file: every kind the directory's favicons come in, scaled to
// fit once; anything that is no picture, or a picture too large to be a logo, is none.
TEST(DecodeLogo, TakesLogosOfEveryKindAndNothingElse) {
  ASSERT_TRUE(QImageReader::supportedImageFormats().contains("webp"))
      << "Qt's WebP reader is missing: scripts/install-deps installs qt6-image-formats-plugins";
  TempFolder folder;
  auto picture = [&](const char* name, int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(220, 20, 30));
    const std::string path = folder.path() + "/" + name;
    EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << name;
    return path;
  };
  auto file = [&](const char* name, const std::string& bytes) { return folder.Write(name, bytes); };
  // A PNG whose header claims 30000 x 30000 pixels over a few bytes.
  std::string claimsHuge = ReadWholeFile(picture("small.png", 4, 4, "PNG"));
  claimsHuge.replace(16, 8, std::string("\x00\x00\x75\x30\x00\x00\x75\x30", 8));
  std::string cut = ReadWholeFile(picture("whole.png", 200, 200, "PNG"));
  cut.resize(cut.size() / 3);
  struct Case {
    const char* what;
    std::string path;
    QSize size;  // invalid: no logo
  } cases[] = {
      {"a small PNG stays as it is", picture("a.png", 32, 32, "PNG"), {32, 32}},
      {"a large PNG is scaled to fit", picture("b.png", 600, 300, "PNG"), {96, 48}},
      {"a JPEG", picture("c.jpg", 128, 128, "JPEG"), {96, 96}},
      {"an icon", picture("d.ico", 48, 48, "ICO"), {48, 48}},
      {"a WebP", picture("e.webp", 256, 128, "WEBP"), {96, 48}},
      // One pixel, both colours of its table red.
      {"a GIF",
       file("f.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xdc\x14\x1e\xdc\x14"
                                 "\x1e,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                                 35)),
       {1, 1}},
      {"too wide to be a logo", picture("g.png", 5000, 4, "PNG"), {}},
      {"a header claiming a huge picture", file("h.png", claimsHuge), {}},
      {"a PNG cut short", file("i.png", cut), {}},
      {"a web page", file("j.png", "<!DOCTYPE html><html><body>yok</body></html>"), {}},
      {"nothing", file("k.png", ""), {}},
      {"a drawing", file("l.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"), {}},
  };
  for (const Case& c : cases) {
    const QImage decoded = DecodeLogo(QString::fromStdString(c.path));
    if (c.size.isValid()) {
      EXPECT_EQ(decoded.size(), c.size) << c.what;
    } else {
      EXPECT_TRUE(decoded.isNull()) << c.what;
    }
    if (!decoded.isNull()) {
      EXPECT_TRUE(
          Near(decoded.pixelColor(decoded.width() / 2, decoded.height() / 2), QColor(220, 20, 30)))
          << c.what;
    }
  }
}

}  // namespace
}  // namespace mv::testing
