// OMM in XML: each "omm" element one record, its values the texts of the
// elements named as the keys, read by Expat from the source as it
// arrives. No handler throws through Expat: what they find is kept, and
// the records are handed on between two blocks.
#include <expat.h>

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "files/omm_formats.h"

namespace t2a::omm {

namespace {

// The name after its last colon, found in one pass.
std::string_view localName(const XML_Char* name) {
  const char* local = name;
  const char* at = name;
  for (; *at != '\0'; ++at) {
    if (*at == ':') local = at + 1;
  }
  return {local, static_cast<std::size_t>(at - local)};
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

class XmlRecords {
 public:
  explicit XmlRecords(XML_Parser parser) : parser_(parser) {}

  static void XMLCALL start(void* data, const XML_Char* name, const XML_Char**) {
    static_cast<XmlRecords*>(data)->started(localName(name));
  }
  static void XMLCALL end(void* data, const XML_Char* name) {
    static_cast<XmlRecords*>(data)->ended(localName(name));
  }
  static void XMLCALL text(void* data, const XML_Char* s, int length) {
    static_cast<XmlRecords*>(data)->collect(std::string_view(s, static_cast<std::size_t>(length)));
  }

  std::vector<OmmRecord>& done() { return done_; }
  bool tooLong() const { return tooLong_; }
  // Set when the root is not an OMM one (an HTML page, say) or the
  // elements nest too deep.
  const std::string& notOmm() const { return notOmm_; }

 private:
  void started(std::string_view name) {
    if (++depth_ == 1 && name != "ndm" && name != "omm") {
      return stop("the root element is " + std::string(name) + ", not ndm or omm");
    }
    if (depth_ > kDeepestNesting) {
      return stop("nested deeper than " + std::to_string(kDeepestNesting) + " levels");
    }
    if (name == "omm" && recordDepth_ == 0) {
      recordDepth_ = depth_;
      record_.clear();
    }
    key_ = recordDepth_ != 0 ? ommKeyIndex(name) : -1;
    value_.clear();
  }
  void stop(std::string why) {
    notOmm_ = std::move(why);
    XML_StopParser(parser_, XML_FALSE);
  }
  void ended(std::string_view name) {
    if (key_ >= 0) record_.set(key_, withoutBlanks(value_));
    key_ = -1;
    if (depth_ == recordDepth_ && name == "omm") {
      recordDepth_ = 0;
      done_.push_back(record_);
    }
    --depth_;
  }
  void collect(std::string_view text) {
    if (key_ < 0) return;
    if (value_.size() + text.size() > kLongestOmmValue + 1024) {
      tooLong_ = true;
      XML_StopParser(parser_, XML_FALSE);
      return;
    }
    value_ += text;
  }

  XML_Parser parser_;
  OmmRecord record_;
  std::string value_;
  int depth_ = 0;
  int recordDepth_ = 0;  // 0 outside a record
  int key_ = -1;
  bool tooLong_ = false;
  std::string notOmm_;
  std::vector<OmmRecord> done_;
};

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

std::optional<OmmBreak> readXml(ByteSource& source, OmmRecordSink& sink) {
  const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (!parser) throw std::bad_alloc();
  XmlRecords records(parser.get());
  XML_SetUserData(parser.get(), &records);
  XML_SetElementHandler(parser.get(), XmlRecords::start, XmlRecords::end);
  XML_SetCharacterDataHandler(parser.get(), XmlRecords::text);
  char block[4096];
  for (;;) {
    const std::size_t got = source.read(block, sizeof block);
    const bool last = got == 0;
    const XML_Status status =
        XML_Parse(parser.get(), block, static_cast<int>(got), last ? XML_TRUE : XML_FALSE);
    for (const OmmRecord& record : records.done()) sink.record(record);
    records.done().clear();
    if (records.tooLong()) raise(errc::kIllegalFunctionCall);
    if (!records.notOmm().empty()) {
      return OmmBreak{XML_GetCurrentLineNumber(parser.get()), records.notOmm()};
    }
    if (status != XML_STATUS_OK) {
      const XML_Error error = XML_GetErrorCode(parser.get());
      if (error == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
      return OmmBreak{XML_GetCurrentLineNumber(parser.get()), XML_ErrorString(error)};
    }
    if (last) return std::nullopt;
  }
}

}  // namespace t2a::omm
