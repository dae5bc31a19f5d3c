// OMM sources: the format a first line tells, the records of each format
// read from bytes that arrive in pieces of any size, CSV's quoting and
// column order, documents that break off, values too long, and the peek
// at a source that consumes nothing.
#include "files/omm_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/support/failure_code.h"
#include "base/support/row_names.h"
#include "files/support/piece_source.h"
#include "files/support/text_file_fixture.h"

namespace t2a {
namespace {

using Values = std::map<std::string, std::string>;

// Turns each record into a map from key name to value, so a test can tell a key that was given
// empty (an entry holding "") from one that was not given (no entry).
class Collected : public OmmRecordSink {
 public:
  void record(const OmmRecord& record) override {
    Values values;
    for (int i = 0; i < kOmmKeyCount; ++i) {
      // Bit i of given tells whether key i was in the record; the shift binds before the mask, so
      // this reads as (given >> i) & 1. The bit decides and not the text, so a key given with an
      // empty value still gets its entry.
      if (record.given >> i & 1U) values[std::string(kOmmKeyNames[i])] = record.values[i];
    }
    records.push_back(values);
  }
  std::vector<Values> records;
};

// What one document gave: the records handed over before it ended or broke off, and the break,
// which is empty when the document was read to its end.
struct Read {
  std::vector<Values> records;
  std::optional<OmmBreak> broke;
};

// Works out the first line from the whole text, lets sourceFormatOf choose the format from it,
// then reads the bytes through a PieceSource of the given piece size. A Failure raised while
// reading is not caught here, which LongValues relies on.
Read readAll(const std::string& document, std::size_t piece = 4096) {
  test::PieceSource source(document, piece);
  Collected sink;
  Read read;
  // Skips line ends and the three bytes of a byte order mark, in whatever order they come, so a
  // mark followed by a blank line is passed over too. The document must hold some other byte:
  // without one, first would be npos and substr would throw.
  const std::size_t first = document.find_first_not_of("\r\n\xEF\xBB\xBF");
  // Without a line end after first, the count is npos less first, which substr cuts down to what
  // is left. A JSON document written on one line is thus passed whole as its own first line.
  const std::string line = document.substr(first, document.find_first_of("\r\n", first) - first);
  // The source still starts at the document's first byte, so readOmm has to get past the blank
  // lines and the byte order mark itself; only the line for choosing the format was trimmed.
  read.broke = readOmm(sourceFormatOf(line), source, sink);
  read.records = sink.records;
  return read;
}

// --- the format of a source

struct FormatCase {
  const char* name;
  const char* firstLine;
  SourceFormat format;
};

// CSV needs both NORAD_CAT_ID and MEAN_MOTION as whole column names, quoted or not: XNORAD_CAT_ID
// does not count, nor does one of the two alone. What fits no other format, the empty line
// included, falls to element lines. The byte order mark in one row goes to sourceFormatOf as it
// stands, since this table does not pass through readAll.
constexpr FormatCase kFormats[] = {
    {"json_array", "[{\"OBJECT_NAME\":\"ISS\"", SourceFormat::kJson},
    {"json_object", "{", SourceFormat::kJson},
    {"xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", SourceFormat::kXml},
    {"xml_after_byte_order_mark", "\xEF\xBB\xBF<ndm>", SourceFormat::kXml},
    {"csv_celestrak", "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,NORAD_CAT_ID",
     SourceFormat::kCsv},
    {"csv_quoted_names", "\"NORAD_CAT_ID\",\"MEAN_MOTION\"", SourceFormat::kCsv},
    {"csv_space_track", "CCSDS_OMM_VERS,COMMENT,CREATION_DATE,NORAD_CAT_ID,MEAN_MOTION",
     SourceFormat::kCsv},
    {"csv_without_mean_motion", "OBJECT_NAME,NORAD_CAT_ID,EPOCH", SourceFormat::kElementLines},
    {"column_name_inside_another", "XNORAD_CAT_ID,MEAN_MOTION", SourceFormat::kElementLines},
    {"kvn", "CCSDS_OMM_VERS = 2.0", SourceFormat::kKvn},
    {"kvn_without_blanks", "CCSDS_OMM_VERS=3.0", SourceFormat::kKvn},
    {"name_line", "ISS (ZARYA)", SourceFormat::kElementLines},
    {"element_line", "1 25544U 98067A   26263.52959654  .00008422  00000+0  15498-3 0  9991",
     SourceFormat::kElementLines},
    {"name_with_comma", "OBJECT A, NORAD_CAT_ID", SourceFormat::kElementLines},
    {"nothing", "", SourceFormat::kElementLines},
};

class Formats : public testing::TestWithParam<FormatCase> {};

TEST_P(Formats, AreToldByTheFirstLine) {
  EXPECT_EQ(sourceFormatOf(GetParam().firstLine), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Cases, Formats, testing::ValuesIn(kFormats),
                         test::RowNameOf<&FormatCase::name>());

// --- the same two records in each format

const std::vector<Values> kTwoRecords = {
    {{"OBJECT_NAME", "ISS (ZARYA)"},
     {"NORAD_CAT_ID", "25544"},
     {"EPOCH", "2026-09-20T12:42:37.141056"},
     {"MEAN_MOTION", "15.49196792"},
     {"ECCENTRICITY", "0.00048259"},
     {"MEAN_MOTION_DOT", "8.422E-5"}},
    {{"OBJECT_NAME", "NEW SAT"},
     {"NORAD_CAT_ID", "100000"},
     {"EPOCH", "2026-10-01T00:00:00"},
     {"MEAN_MOTION", "14.2"},
     {"ECCENTRICITY", "0"},
     {"MEAN_MOTION_DOT", "0"}},
};

struct DocumentCase {
  const char* name;
  std::string document;
};

// Each document must come out as kTwoRecords, although numbers may be bare or in strings, KVN
// values may carry units in brackets and XML text may have line breaks around it. Keys missing
// from kTwoRecords, such as EXTRA or TLE_LINE1, must leave no value behind. The EPOCH inside
// NESTED and the MEAN_MOTION inside LIST must not overwrite the record's own. The CSV headers name
// columns that stay empty because a header lacking a needed column ends the document, as kBreaks
// shows.
const DocumentCase kDocuments[] = {
    {"csv",
     "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,NORAD_CAT_ID,MEAN_MOTION_DOT,"
     "INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,MEAN_ANOMALY,ELEMENT_SET_NO,REV_AT_EPOCH\n"
     "ISS (ZARYA),1998-067A,2026-09-20T12:42:37.141056,15.49196792,0.00048259,25544,8.422E-5"
     ",,,,,,\n"
     "NEW SAT,2026-999A,2026-10-01T00:00:00,14.2,0,100000,0,,,,,,\n"},
    {"csv_columns_reordered_crlf_blank_lines",
     "\r\nMEAN_MOTION_DOT,NORAD_CAT_ID,EXTRA,EPOCH,ECCENTRICITY,MEAN_MOTION,OBJECT_NAME,"
     "INCLINATION,"
     "RA_OF_ASC_NODE,ARG_OF_PERICENTER,MEAN_ANOMALY,ELEMENT_SET_NO,REV_AT_EPOCH\r\n"
     "8.422E-5,25544,x,2026-09-20T12:42:37.141056,0.00048259,15.49196792,\"ISS (ZARYA)\",,,,,,\r\n"
     "\r\n"
     "0,100000,y,2026-10-01T00:00:00,0,14.2,NEW SAT,,,,,,\r\n"},
    {"json_celestrak_numbers",
     "[{\"OBJECT_NAME\":\"ISS (ZARYA)\",\"OBJECT_ID\":\"1998-067A\",\"EPOCH\":\"2026-09-20T12:42:"
     "37.141056\",\"MEAN_MOTION\":15.49196792,\"ECCENTRICITY\":0.00048259,\"NORAD_CAT_ID\":"
     "25544,\"MEAN_MOTION_DOT\":8.422E-5},\n"
     "{\"OBJECT_NAME\":\"NEW SAT\",\"EPOCH\":\"2026-10-01T00:00:00\",\"MEAN_MOTION\":14.2,"
     "\"ECCENTRICITY\":0,\"NORAD_CAT_ID\":100000,\"MEAN_MOTION_DOT\":0,\"NESTED\":{\"EPOCH\":1},"
     "\"LIST\":[1,{\"MEAN_MOTION\":2}],\"BSTAR\":null,\"DECAYED\":false}]\n"},
    {"json_space_track_strings",
     "[{\"CCSDS_OMM_VERS\":\"3.0\",\"OBJECT_NAME\":\"ISS (ZARYA)\",\"EPOCH\":\"2026-09-20T12:42:"
     "37.141056\",\"MEAN_MOTION\":\"15.49196792\",\"ECCENTRICITY\":\"0.00048259\","
     "\"NORAD_CAT_ID\":\"25544\",\"MEAN_MOTION_DOT\":\"8.422E-5\",\"TLE_LINE1\":\"1 25544U\"},"
     "{\"OBJECT_NAME\":\"NEW SAT\",\"EPOCH\":\"2026-10-01T00:00:00\",\"MEAN_MOTION\":\"14.2\","
     "\"ECCENTRICITY\":\"0\",\"NORAD_CAT_ID\":\"100000\",\"MEAN_MOTION_DOT\":\"0\"}]"},
    {"xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ndm xmlns:xsi=\"x\">\n"
     "<omm id=\"CCSDS_OMM_VERS\" version=\"2.0\"><header><CREATION_DATE/></header><body><segment>"
     "<metadata><OBJECT_NAME>ISS (ZARYA)</OBJECT_NAME></metadata><data><meanElements>"
     "<EPOCH>2026-09-20T12:42:37.141056</EPOCH><MEAN_MOTION>15.49196792</MEAN_MOTION>"
     "<ECCENTRICITY>0.00048259</ECCENTRICITY></meanElements><tleParameters>"
     "<NORAD_CAT_ID>25544</NORAD_CAT_ID><MEAN_MOTION_DOT>8.422E-5</MEAN_MOTION_DOT>"
     "</tleParameters></data></segment></body></omm>\n"
     "<omm><body><segment><metadata><OBJECT_NAME>NEW SAT</OBJECT_NAME></metadata><data>"
     "<meanElements><EPOCH>\n  2026-10-01T00:00:00\n</EPOCH><MEAN_MOTION>14.2</MEAN_MOTION>"
     "<ECCENTRICITY>0</ECCENTRICITY></meanElements><tleParameters><NORAD_CAT_ID>100000"
     "</NORAD_CAT_ID><MEAN_MOTION_DOT>0</MEAN_MOTION_DOT></tleParameters></data></segment>"
     "</body></omm>\n</ndm>\n"},
    {"kvn",
     "CCSDS_OMM_VERS = 2.0\nCOMMENT GENERATED VIA SPACE-TRACK\nOBJECT_NAME = ISS (ZARYA)\n"
     "EPOCH = 2026-09-20T12:42:37.141056\nMEAN_MOTION = 15.49196792 [rev/day]\n"
     "ECCENTRICITY = 0.00048259\nNORAD_CAT_ID = 25544\nMEAN_MOTION_DOT = 8.422E-5 [rev/day**2]\n"
     "\n"
     "CCSDS_OMM_VERS = 2.0\r\nOBJECT_NAME   =   NEW SAT  \r\nEPOCH = 2026-10-01T00:00:00\r\n"
     "MEAN_MOTION = 14.2\r\nECCENTRICITY = 0\r\nNORAD_CAT_ID = 100000\r\nMEAN_MOTION_DOT = 0\r\n"},
};

// The fields the two records share in every format (the CSV ones also
// hold the empty columns).
std::vector<Values> sharedFields(std::vector<Values> records) {
  for (Values& values : records) {
    // After this an empty value and a missing one compare equal. INCLINATION, for example, is ""
    // in the CSV records and absent from the KVN ones. CsvFields checks the difference between the
    // two.
    std::erase_if(values, [](const auto& entry) { return entry.second.empty(); });
  }
  return records;
}

class Documents : public testing::TestWithParam<DocumentCase> {};

TEST_P(Documents, GiveTheSameRecordsInPiecesOfAnySize) {
  // Pieces of 1 byte put a break between any two bytes, inside names, numbers, escapes and CRLF
  // pairs; 7 moves the breaks about; 4096 holds each of these documents whole.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE(piece);
    const Read read = readAll(GetParam().document, piece);
    // The streamed text is evaluated only when the expectation fails, so broke is read through
    // only when it holds a value.
    EXPECT_FALSE(read.broke) << read.broke->reason;
    EXPECT_EQ(sharedFields(read.records), kTwoRecords);
  }
}

// A byte order mark before a document is no part of it.
TEST_P(Documents, GiveTheSameRecordsAfterAByteOrderMark) {
  // For the CSV document that begins with CRLF the mark is followed by a blank line, so the reader
  // must skip both before it reaches the header.
  const Read read = readAll("\xEF\xBB\xBF" + GetParam().document);
  EXPECT_FALSE(read.broke) << read.broke->reason;
  EXPECT_EQ(sharedFields(read.records), kTwoRecords);
}

INSTANTIATE_TEST_SUITE_P(Cases, Documents, testing::ValuesIn(kDocuments),
                         test::RowNameOf<&DocumentCase::name>());

// --- CSV's quoting

TEST(CsvFields, AreQuotedAsRfc4180Says) {
  // The header names all the needed columns while the rows stop early, so each row shows only what
  // its own fields give. The third row has a line end inside its quotes and still counts as one
  // row, which is why six lines of data make five records.
  const Read read = readAll(
      "NORAD_CAT_ID,OBJECT_NAME,MEAN_MOTION,EPOCH,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
      "ARG_OF_PERICENTER,MEAN_ANOMALY,MEAN_MOTION_DOT,ELEMENT_SET_NO,REV_AT_EPOCH\n"
      "1,\"OBJECT A, B\",2\n"
      "3,\"SAY \"\"HI\"\"\",4\n"
      "5,\"TWO\nLINES\",6\n"
      "7,\"\",8,\n"
      "9, PADDED ,10");
  // The records are indexed below, so a wrong count has to stop the test here.
  ASSERT_FALSE(read.broke);
  ASSERT_EQ(read.records.size(), 5u);
  EXPECT_EQ(read.records[0].at("OBJECT_NAME"), "OBJECT A, B");
  EXPECT_EQ(read.records[0].at("MEAN_MOTION"), "2");
  // A doubled quote inside a quoted field stands for one quote: "SAY ""HI""" gives SAY "HI".
  EXPECT_EQ(read.records[1].at("OBJECT_NAME"), "SAY \"HI\"");
  EXPECT_EQ(read.records[2].at("OBJECT_NAME"), "TWO\nLINES");
  EXPECT_EQ(read.records[2].at("MEAN_MOTION"), "6");
  EXPECT_EQ(read.records[3].at("OBJECT_NAME"), "");
  // The row 7,"",8, ends in a comma, so it has a fourth field with nothing in it: EPOCH is given
  // and empty. The first row has three fields, and there EPOCH is not given at all.
  EXPECT_EQ(read.records[3].count("EPOCH"), 1u);
  // Blanks around an unquoted value belong to the value and are kept.
  EXPECT_EQ(read.records[4].at("OBJECT_NAME"), " PADDED ");
  // The last row has no line end after it; the end of the source must finish it as a line end
  // would.
  EXPECT_EQ(read.records[4].at("MEAN_MOTION"), "10");
  // A short row leaves its last columns out.
  EXPECT_EQ(read.records[0].count("EPOCH"), 0u);
}

// --- documents that break off

struct BreakCase {
  const char* name;
  std::string document;
  std::size_t recordsBefore;
  std::uint64_t line;
  const char* reason;  // a part of the parser's reason
};

// Puts NORAD_CAT_ID and MEAN_MOTION first, so a row as short as "1,2" fills both. It has to be
// defined before kBreaks and kLongValues, which are built from it when the program starts.
const std::string kCsvHeader =
    "NORAD_CAT_ID,MEAN_MOTION,EPOCH,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
    "MEAN_ANOMALY,MEAN_MOTION_DOT,ELEMENT_SET_NO,REV_AT_EPOCH\n";

const BreakCase kBreaks[] = {
    {"json_cut_in_a_record", "[{\"NORAD_CAT_ID\":1},\n{\"NORAD_CAT_ID\":2},\n{\"NORAD_CA", 2, 3,
     "missing closing quote"},
    {"json_cut_after_a_record", "[{\"NORAD_CAT_ID\":1},\n", 1, 2, "unexpected end of input"},
    {"json_syntax_error", "[{\"NORAD_CAT_ID\":1},\n{\"NORAD_CAT_ID\":x}]", 1, 2, "syntax error"},
    {"json_trailing_text", "[{\"NORAD_CAT_ID\":1}]\n]", 1, 2, "syntax error"},
    {"xml_cut_in_a_record", "<ndm>\n<omm><NORAD_CAT_ID>1</NORAD_CAT_ID></omm>\n<omm><NORAD", 1, 3,
     "unclosed token"},
    {"xml_mismatched_tag", "<ndm>\n<omm><NORAD_CAT_ID>1</EPOCH></omm></ndm>", 0, 2,
     "mismatched tag"},
    {"xml_html_page", "<!DOCTYPE html>\n<html><body>Not Found</body></html>", 0, 2,
     "the root element is html, not ndm or omm"},
    {"csv_without_a_needed_column", "OBJECT_NAME,NORAD_CAT_ID,MEAN_MOTION\nISS,1,2\n", 0, 1,
     "no column EPOCH"},
    {"csv_quote_not_closed", kCsvHeader + "1,2\n3,\"4\n", 1, 3, "a quoted field is not closed"},
    {"json_nested_too_deep", "[{\"NORAD_CAT_ID\":1},\n" + std::string(100, '['), 1, 2,
     "nested deeper than 64 levels"},
    {"xml_nested_too_deep",
     "<ndm>\n<omm><NORAD_CAT_ID>1</NORAD_CAT_ID></omm>\n" +
         [] {
           std::string deep;
           for (int i = 0; i < 100; ++i) deep += "<a>";
           return deep;
         }(),
     1, 3, "nested deeper than 64 levels"},
    {"csv_too_many_columns", std::string(4000, ',') + "NORAD_CAT_ID,MEAN_MOTION\n", 0, 1,
     "more than 1024 columns"},
};

class Breaks : public testing::TestWithParam<BreakCase> {};

TEST_P(Breaks, EndTheDocumentAfterTheRecordsBefore) {
  const BreakCase& c = GetParam();
  const Read read = readAll(c.document);
  // The break is read through below, so a document that wrongly reads to its end must stop the
  // test here.
  ASSERT_TRUE(read.broke);
  EXPECT_EQ(read.records.size(), c.recordsBefore);
  EXPECT_EQ(read.broke->line, c.line);
  EXPECT_NE(read.broke->reason.find(c.reason), std::string::npos) << read.broke->reason;
}

INSTANTIATE_TEST_SUITE_P(Cases, Breaks, testing::ValuesIn(kBreaks),
                         test::RowNameOf<&BreakCase::name>());

// --- values too long

struct LongCase {
  const char* name;
  std::string before;
  std::string after;
};

// The long text goes between before and after, so each row puts it in another kind of place. The
// json_unused_key row shows that the limit also holds for text that ends up in no record.
const LongCase kLongValues[] = {
    {"csv", kCsvHeader + "1,", "\n"},
    {"csv_quoted", kCsvHeader + "1,\"", "\"\n"},
    {"json_string", "[{\"OBJECT_NAME\":\"", "\"}]"},
    {"json_number", "[{\"MEAN_MOTION\":1", "}]"},
    {"json_unused_key", "[{\"", "\":1}]"},
    {"xml", "<ndm><omm><OBJECT_NAME>", "</OBJECT_NAME></omm></ndm>"},
    {"kvn", "CCSDS_OMM_VERS = 2.0\nOBJECT_NAME = ", "\n"},
};

class LongValues : public testing::TestWithParam<LongCase> {};

TEST_P(LongValues, AreRefusedAsLongItemsAre) {
  const LongCase& c = GetParam();
  // A number has to be filled with digits, or the parser would meet a syntax error before the
  // length matters. The name is turned into a std::string because comparing two char pointers
  // would compare addresses.
  const std::string fill(40000, c.name == std::string("json_number") ? '5' : 'A');
  // A value that is too long raises a Failure out of readOmm; it is not reported as a break with a
  // line and a reason as malformed documents are.
  EXPECT_EQ(test::failureCodeOf([&] { readAll(c.before + fill + c.after); }),
            errc::kIllegalFunctionCall);
  // The longest value is kept.
  const std::string longest(kLongestOmmValue, c.name == std::string("json_number") ? '5' : 'A');
  EXPECT_EQ(test::failureCodeOf([&] { readAll(c.before + longest + c.after); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongValues, testing::ValuesIn(kLongValues),
                         test::RowNameOf<&LongCase::name>());

// --- the peek at a source

class FirstLine : public test::TextFileFixture<> {
 protected:
  // The file is written in upper case and opened in lower case, so this way of opening finds a
  // name whatever its case. Channel 1 is the one that the tests peek at.
  void open(const std::string& bytes) {
    dir_.writeFile("SOURCE.TXT", bytes);
    files_.openForReading(1, "source.txt");
  }
  std::string rest() {
    std::string bytes;
    char block[100];
    // A read of zero bytes ends the loop. Blocks are appended by their length, as the bytes carry
    // no closing zero.
    while (const std::size_t got = files_.readBytes(1, block, sizeof block))
      bytes.append(block, got);
    return bytes;
  }
};

TEST_F(FirstLine, SkipsBlankLinesAndConsumesNothing) {
  const std::string bytes = "\r\n  \t\n\n  [{\"A\":1}\r\n]\n";
  open(bytes);
  // The peek passes over empty lines and lines of blanks, drops the blanks before the text and
  // leaves off the line end.
  EXPECT_EQ(files_.firstLine(1, 4096), "[{\"A\":1}");
  // What the peek skipped must come back as well, down to the first CRLF.
  EXPECT_EQ(rest(), bytes);
}

// The items after the peek are those of the same bytes read without it.
TEST_F(FirstLine, LeavesItemsAsTheyWere) {
  const std::string bytes = "\n\n  ISS (ZARYA)  \r\nLINE 1,B\r\n\"Q, R\"\r\n\r\n";
  dir_.writeFile("OTHER.TXT", bytes);
  // Channel 2 reads the same bytes without a peek and serves as the measure for channel 1.
  files_.openForReading(2, "other.txt");
  open(bytes);
  // The limit of 4 cuts "ISS (ZARYA)" after its first blank, and that blank is kept. The peek thus
  // ends in the middle of an item, which must still be read whole afterwards.
  EXPECT_EQ(files_.firstLine(1, 4), "ISS ");
  for (int item = 0; item < 6; ++item) {
    SCOPED_TRACE(item);
    EXPECT_EQ(files_.readItem(1), files_.readItem(2));
    EXPECT_EQ(files_.atEndPastBlanks(1), files_.atEndPastBlanks(2));
  }
  EXPECT_EQ(files_.atEnd(1), files_.atEnd(2));
  // The comparisons in the loop would also hold if both channels had stopped short in the same
  // way; this makes sure that the six items used up the file.
  EXPECT_TRUE(files_.atEndPastBlanks(1));
}

TEST_F(FirstLine, StopsAtTheEndOfDataMark) {
  // The escape ends after 1A because the brace is no hexadecimal digit; a letter from A to F there
  // would be drawn into it.
  open("\n\x1A{\"A\":1}");
  EXPECT_EQ(files_.firstLine(1, 4096), "");
  // The byte 1A ends the data for the peek and for reading alike: only the line end before it is
  // delivered, and the JSON after it is not seen.
  EXPECT_EQ(rest(), "\n");
}

}  // namespace
}  // namespace t2a
