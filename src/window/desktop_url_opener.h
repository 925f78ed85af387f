#pragma once

#include "integrations/url_opener.h"
#include "lang/language_texts.h"
#include "window/message_boxes.h"

namespace mv {

// Opens addresses with the desktop's default browser (QDesktopServices), never through a shell.
// A web page that no browser takes is said in a message box, in the language's words, and
// logged once.
class DesktopUrlOpener final : public UrlOpener {
 public:
  DesktopUrlOpener(MessageBoxes& messages, const LanguageTexts& texts)
      : m_messages(messages), m_texts(texts) {}

  void Open(const std::string& url) override;

 private:
  MessageBoxes& m_messages;
  const LanguageTexts& m_texts;
};

}  // namespace mv
