/*
 * Joins the banner page's address from its inputs; the host goes in as it stands, only the query
 * values are encoded.
 */
#include "integrations/banner.h"

#include "integrations/url_encoding.h"

namespace mv {

std::string BannerAddress(const BannerInputs& inputs) {
  return "http://" + inputs.serviceHost +
         "/melodivantaplayer.asp?q=melodivantaplayer&v=" + EncodeQueryValue(inputs.version) +
         "&cid=" + EncodeQueryValue(inputs.clientId) +
         "&lng=" + EncodeQueryValue(inputs.languageName);
}

}  // namespace mv
