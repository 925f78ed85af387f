#include "window/logo_pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QMetaObject>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/file_io.h"
#include "base/log.h"

namespace mv {
namespace {

// Pictures kept in memory: a screenful of rows many times over, a few megabytes at most.
constexpr std::size_t kKeptPictures = 200;
// PNG files kept for the desktop: the stations played lately.
constexpr std::size_t kDesktopFiles = 32;

QImage Fitted(const QImage& image, int side) {
  if (image.width() <= side && image.height() <= side) return image;
  return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// `picture` in the middle of a transparent square, scaled to fit it.
QPixmap InSquare(const QImage& picture, int side) {
  QPixmap square(side, side);
  square.fill(Qt::transparent);
  QImage fitted = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&square);
  painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
  return square;
}

// Keeps the newest `keep` files of a folder.
void KeepNewest(const std::filesystem::path& folder, std::size_t keep) {
  std::error_code error;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error))
      files.emplace_back(entry.last_write_time(error), entry.path());
  }
  if (files.size() <= keep) return;
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = keep; i < files.size(); ++i) std::filesystem::remove(files[i].second, error);
}

}  // namespace

std::string DesktopPictureFolder() {
  const std::string folder = ProgramCacheFolder();
  return folder.empty() ? folder : folder + "/logo-pictures";
}

QImage DecodeLogo(const QString& file) {
  QImageReader reader(file);
  reader.setAllocationLimit(kLogoAllocationMb);
  // The picture's size from its header, before any pixel is decoded; a reader that cannot tell
  // it beforehand decodes within the allocation limit and is measured after.
  const QSize size = reader.size();
  auto tooLarge = [](QSize measured) {
    return measured.width() > kMaxLogoSide || measured.height() > kMaxLogoSide;
  };
  if (size.isValid()) {
    if (size.isEmpty() || tooLarge(size)) return {};
    if (size.width() > kLogoPictureSide || size.height() > kLogoPictureSide) {
      reader.setScaledSize(size.scaled(kLogoPictureSide, kLogoPictureSide, Qt::KeepAspectRatio));
    }
  }
  QImage image = reader.read();
  if (image.isNull() || tooLarge(image.size())) return {};
  return Fitted(image, kLogoPictureSide).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

LogoPictures::LogoPictures(const SourceMaker& makeSource, std::string artFolder, QObject* parent)
    : QObject(parent),
      m_artFolder(std::move(artFolder)),
      m_programPicture(Fitted(QImage(QStringLiteral(":/skin/icon_256.png")), kLogoPictureSide)),
      m_programRow(InSquare(m_programPicture, kRowLogoSide)) {
  m_decoders.setMaxThreadCount(2);
  m_source = makeSource([this](const std::string& address, const std::optional<std::string>& file) {
    QMetaObject::invokeMethod(
        this, [this, address, file] { Arrived(address, file); }, Qt::QueuedConnection);
  });
}

LogoPictures::~LogoPictures() {
  // The fetches end first; then the decodings, whose pictures nobody takes any more.
  m_source.reset();
  m_decoders.clear();
  m_decoders.waitForDone();
}

LogoPictures::Kept* LogoPictures::Find(const std::string& address) {
  if (address.empty()) return nullptr;
  auto kept = m_kept.find(address);
  if (kept != m_kept.end()) {
    m_uses.splice(m_uses.begin(), m_uses, kept->second.use);
    return &kept->second;
  }
  if (m_decoding.count(address) == 0) {
    // The file at hand is decoded; else the source fetches it and tells.
    if (std::optional<std::string> file = m_source->Find(address)) Decode(address, *file);
  }
  return nullptr;
}

QImage LogoPictures::Picture(const std::string& address) {
  const Kept* kept = Find(address);
  return kept ? kept->picture : QImage();
}

QPixmap LogoPictures::RowPicture(const std::string& address) {
  const Kept* kept = Find(address);
  return kept && !kept->picture.isNull() ? kept->row : m_programRow;
}

std::string LogoPictures::DesktopFile(const std::string& address) {
  Kept* kept = Find(address);
  if (kept == nullptr || kept->picture.isNull()) return {};
  if (kept->desktopFile.empty() || !FileExists(kept->desktopFile)) {
    kept->desktopFile = WriteDesktopFile(address, kept->picture);
  }
  return kept->desktopFile;
}

std::string LogoPictures::WriteDesktopFile(const std::string& address, const QImage& picture) {
  if (m_artFolder.empty()) return {};
  // Named by the address's digest: an address never chooses a path.
  const std::string path = m_artFolder + "/" + LogoFileName(address) + ".png";
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) return {};
  try {
    std::error_code error;
    std::filesystem::create_directories(m_artFolder, error);
    WriteFileAtomically(path,
                        std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
  } catch (const FileError& error) {
    // Once: every station played would repeat it.
    if (!m_artWarned)
      LogWarning("logo", std::string("no picture for the desktop: ") + error.what());
    m_artWarned = true;
    return {};
  }
  KeepNewest(m_artFolder, kDesktopFiles);
  return path;
}

void LogoPictures::Arrived(const std::string& address, const std::optional<std::string>& file) {
  if (file) {
    if (m_kept.count(address) == 0 && m_decoding.count(address) == 0) Decode(address, *file);
    return;
  }
  emit pictureReady(address);
}

void LogoPictures::Decode(const std::string& address, const std::string& file) {
  m_decoding.insert(address);
  m_decoders.start([this, address, file] {
    QImage picture = DecodeLogo(QString::fromStdString(file));
    QMetaObject::invokeMethod(
        this, [this, address, picture = std::move(picture)] { Decoded(address, picture); },
        Qt::QueuedConnection);
  });
}

void LogoPictures::Decoded(const std::string& address, const QImage& picture) {
  m_decoding.erase(address);
  // A file that is no picture is kept as such, so that it is not decoded again and again.
  if (picture.isNull()) LogInfo("logo", "a station's logo is no picture the window can show");
  if (auto old = m_kept.find(address); old != m_kept.end()) {
    m_uses.erase(old->second.use);
    m_kept.erase(old);
  }
  m_uses.push_front(address);
  Kept& kept = m_kept[address];
  kept = Kept{
      picture, picture.isNull() ? QPixmap() : InSquare(picture, kRowLogoSide), {}, m_uses.begin()};
  while (m_kept.size() > kKeptPictures) {
    m_kept.erase(m_uses.back());
    m_uses.pop_back();
  }
  emit pictureReady(address);
}

}  // namespace mv
