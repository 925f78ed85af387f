#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/logo_cache.h"

namespace mv {

// What a logo picture may be: a picture larger than kMaxLogoSide on a side, or one whose decoding
// would take more than kLogoAllocationMb, is no logo.
inline constexpr int kMaxLogoSide = 4096;
inline constexpr int kLogoAllocationMb = 64;
// A logo is scaled once, to fit this square, and kept so.
inline constexpr int kLogoPictureSide = 96;
// The station views' small picture beside the name.
inline constexpr int kRowLogoSide = 16;

// ProgramCacheFolder()/logo-pictures: the PNG files of LogoPictures::DesktopFile; empty
// without a home.
std::string DesktopPictureFolder();

// Decodes a logo file with Qt's image reader within the caps above, scaled to fit
// kLogoPictureSide (never enlarged); a null image for anything that is no such picture.
QImage DecodeLogo(const QString& file);

// The station logos as pictures for the window: the file a StationLogos source has at hand,
// decoded off the window's thread, scaled once and kept in a small in-memory cache of the most
// recently used pictures; a station without a logo (none, not yet at hand, missing, broken)
// shows the program's icon. Nothing here waits for a fetch or a decoding: a picture not at hand
// is asked for, and pictureReady tells when it is.
//
// Threads: lives on the window's thread. The source tells of its fetches on a thread of its
// own; that word, and the decodings' pictures, come back as queued calls. The destructor ends
// the source and waits for the decodings under way.
class LogoPictures final : public QObject {
  Q_OBJECT

 public:
  // Makes the source of the logo files, which tells the given listener of each fetch's end.
  using SourceMaker = std::function<std::unique_ptr<StationLogos>(StationLogos::Listener listener)>;

  // `artFolder` is where the pictures the desktop reads (DesktopFile) are written as PNG; none
  // is written when it is empty.
  LogoPictures(const SourceMaker& makeSource, std::string artFolder, QObject* parent = nullptr);
  ~LogoPictures() override;

  // The logo of a station's LOGO address, scaled to fit kLogoPictureSide, or null while none is
  // at hand (and then asked for).
  QImage Picture(const std::string& address);
  // The same fitted into a transparent kRowLogoSide square, or the program's icon.
  QPixmap RowPicture(const std::string& address);
  // The program's icon, fitted as Picture is.
  const QImage& ProgramPicture() const { return m_programPicture; }
  // The logo as a PNG file of the art folder, written at the first ask (the desktop may not
  // read the station's own ICO or WebP); empty while the logo is not at hand, or without one.
  std::string DesktopFile(const std::string& address);

  // Whether a decoding is under way (for tests, which wait for the window to settle).
  bool IsDecoding() const { return !m_decoding.empty(); }

 signals:
  // The logo of `address` is at hand now, or turned out to be missing.
  void pictureReady(const std::string& address);

 private:
  struct Kept {
    QImage picture;  // null: the file is no picture
    QPixmap row;
    std::string desktopFile;
    std::list<std::string>::iterator use;
  };

  Kept* Find(const std::string& address);
  void Arrived(const std::string& address, const std::optional<std::string>& file);
  void Decode(const std::string& address, const std::string& file);
  void Decoded(const std::string& address, const QImage& picture);
  std::string WriteDesktopFile(const std::string& address, const QImage& picture);

  const std::string m_artFolder;
  QImage m_programPicture;
  QPixmap m_programRow;
  std::unordered_map<std::string, Kept> m_kept;
  std::list<std::string> m_uses;  // most recent first
  std::unordered_set<std::string> m_decoding;
  bool m_artWarned = false;
  QThreadPool m_decoders;
  // Last: ended first, while everything it reports to exists.
  std::unique_ptr<StationLogos> m_source;
};

}  // namespace mv
