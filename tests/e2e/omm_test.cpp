// OMM sources as a user fetches them: the one record in CelesTrak's five
// answers gives one AMSAT.KEP; several records with a bad one among them
// in each format; documents cut in the middle; a source on the standard
// input told by its first line; and memory that stays flat on 100 MB.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/support/fault_run.h"
#include "e2e/support/run_binary.h"

namespace t2a::e2e {
namespace {

// --- the ISS of 2026-09-20 in each of CelesTrak's answers

const std::string kIssTle =
    "ISS (ZARYA)             \r\n" +
    withChecksum("1 25544U 98067A   26263.52959654  .00008422  00000+0  15498-3 0  999") + "\r\n" +
    withChecksum("2 25544  51.6330 184.9866 0004825 154.0970 206.0220 15.4919679256834") + "\r\n";

const std::string kIssCsv =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
    "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,"
    "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\r\n"
    "ISS (ZARYA),1998-067A,2026-09-20T12:42:37.141056,15.49196792,.00048259,51.633,184.9866,"
    "154.097,206.022,0,U,25544,999,56834,.15498E-3,.8422E-4,0\r\n";

// Numbers are bare JSON numbers in other spellings than the CSV's: 8.422e-5 for .8422E-4 and
// 0.00015498 for .15498E-3. They must give the same output, so only the value may count. The whole
// document is one line with no line end after it.
const std::string kIssJson =
    "[{\"OBJECT_NAME\":\"ISS (ZARYA)\",\"OBJECT_ID\":\"1998-067A\",\"EPOCH\":\"2026-09-20T12:42:"
    "37.141056\",\"MEAN_MOTION\":15.49196792,\"ECCENTRICITY\":0.00048259,\"INCLINATION\":51.633,"
    "\"RA_OF_ASC_NODE\":184.9866,\"ARG_OF_PERICENTER\":154.097,\"MEAN_ANOMALY\":206.022,"
    "\"EPHEMERIS_TYPE\":0,\"CLASSIFICATION_TYPE\":\"U\",\"NORAD_CAT_ID\":25544,"
    "\"ELEMENT_SET_NO\":999,\"REV_AT_EPOCH\":56834,\"BSTAR\":0.00015498,"
    "\"MEAN_MOTION_DOT\":8.422e-5,\"MEAN_MOTION_DDOT\":0}]";

// The fields are spread over metadata, meanElements and tleParameters, so a reader has to gather
// them from all three before the record is whole. The header also has empty elements, which must
// not upset it.
const std::string kIssXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ndm xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:noNamespaceSchemaLocation=\"https://sanaregistry.org/r/ndmxml_unqualified/"
    "ndmxml-4.0.0-master-4.0.xsd\">\n"
    "<omm id=\"CCSDS_OMM_VERS\" version=\"3.0\">\n"
    "<header><CREATION_DATE/><ORIGINATOR/></header>\n"
    "<body><segment><metadata>\n"
    "<OBJECT_NAME>ISS (ZARYA)</OBJECT_NAME><OBJECT_ID>1998-067A</OBJECT_ID>"
    "<CENTER_NAME>EARTH</CENTER_NAME><REF_FRAME>TEME</REF_FRAME><TIME_SYSTEM>UTC</TIME_SYSTEM>"
    "<MEAN_ELEMENT_THEORY>SGP4</MEAN_ELEMENT_THEORY>\n"
    "</metadata><data><meanElements>\n"
    "<EPOCH>2026-09-20T12:42:37.141056</EPOCH><MEAN_MOTION>15.49196792</MEAN_MOTION>"
    "<ECCENTRICITY>.00048259</ECCENTRICITY><INCLINATION>51.633</INCLINATION>"
    "<RA_OF_ASC_NODE>184.9866</RA_OF_ASC_NODE><ARG_OF_PERICENTER>154.097</ARG_OF_PERICENTER>"
    "<MEAN_ANOMALY>206.022</MEAN_ANOMALY>\n"
    "</meanElements><tleParameters>\n"
    "<EPHEMERIS_TYPE>0</EPHEMERIS_TYPE><CLASSIFICATION_TYPE>U</CLASSIFICATION_TYPE>"
    "<NORAD_CAT_ID>25544</NORAD_CAT_ID><ELEMENT_SET_NO>999</ELEMENT_SET_NO>"
    "<REV_AT_EPOCH>56834</REV_AT_EPOCH><BSTAR>.15498E-3</BSTAR>"
    "<MEAN_MOTION_DOT>.8422E-4</MEAN_MOTION_DOT><MEAN_MOTION_DDOT>0</MEAN_MOTION_DDOT>\n"
    "</tleParameters></data></segment></body></omm>\n"
    "</ndm>\n";

// Some values carry a unit in brackets, as in "51.633 [deg]", which has to be left out of the
// number. The COMMENT line has no equals sign and must not end the record.
const std::string kIssKvn =
    "CCSDS_OMM_VERS = 2.0\n"
    "COMMENT GENERATED VIA SPACE-TRACK.ORG API\n"
    "CREATION_DATE = 2026-09-20T18:00:00\n"
    "ORIGINATOR = 18 SPCS\n"
    "OBJECT_NAME = ISS (ZARYA)\n"
    "OBJECT_ID = 1998-067A\n"
    "CENTER_NAME = EARTH\n"
    "REF_FRAME = TEME\n"
    "TIME_SYSTEM = UTC\n"
    "MEAN_ELEMENT_THEORY = SGP4\n"
    "EPOCH = 2026-09-20T12:42:37.141056\n"
    "MEAN_MOTION = 15.49196792 [rev/day]\n"
    "ECCENTRICITY = .00048259\n"
    "INCLINATION = 51.633 [deg]\n"
    "RA_OF_ASC_NODE = 184.9866 [deg]\n"
    "ARG_OF_PERICENTER = 154.097 [deg]\n"
    "MEAN_ANOMALY = 206.022 [deg]\n"
    "EPHEMERIS_TYPE = 0\n"
    "CLASSIFICATION_TYPE = U\n"
    "NORAD_CAT_ID = 25544\n"
    "ELEMENT_SET_NO = 999\n"
    "REV_AT_EPOCH = 56834\n"
    "BSTAR = .15498E-3 [1/ER]\n"
    "MEAN_MOTION_DOT = .8422E-4 [rev/day**2]\n"
    "MEAN_MOTION_DDOT = 0 [rev/day**3]\n";

// The TLE run sets the reference, and each OMM form must match it in screen output and in file.
// With /CKS the block checksums are compared too, so a single digit rounded differently in one
// format fails the test.
TEST(OmmAnswers, OneRecordInEveryFormGivesOneOutput) {
  ScratchDir tle;
  tle.write("iss.tle", kIssTle);
  const RunResult fromTle = runProgram(tle, {"iss.tle", "/CKS"}, "n");
  ASSERT_EQ(fromTle.exitStatus, 0) << fromTle.output;
  const std::string expected = tle.read("AMSAT.KEP");
  // Makes sure the reference is a real block before the others are held against it; otherwise
  // outputs that were all empty would agree. The 47 characters are the first two lines, 24 and 23
  // with their line ends, and show that the blanks padding the TLE name are gone.
  ASSERT_EQ(expected.substr(0, 47), "Satellite: ISS (ZARYA)\r\nCatalog number: 25544\r\n");
  for (const auto& [name, source] :
       std::vector<std::pair<std::string, std::string>>{{"iss.csv", kIssCsv},
                                                        {"iss.json", kIssJson},
                                                        {"iss.xml", kIssXml},
                                                        {"iss.kvn", kIssKvn}}) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    dir.write(name, source);
    const RunResult run = runProgram(dir, {name, "/CKS"}, "n");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.output, fromTle.output);
    EXPECT_EQ(dir.read("AMSAT.KEP"), expected);
  }
}

// --- several records, one of them bad, in each format

struct Satellite {
  // May be empty; the record is then named by its catalogue number.
  std::string name;
  // Kept as text and without padding, so that the writers put out these very digits: "5" goes in
  // and 00005 is expected back.
  std::string catalogue;
  // Text as well, so that "1.2" reaches the message unchanged.
  std::string eccentricity;
};

// The second record is the bad one, as an eccentricity of 1.2 is no closed orbit. The third has no
// name and a six-digit number; the fourth has a comma and quotes in its name, which CSV, JSON and
// XML each write differently, and a nine-digit number. The line numbers in kCuts depend on this
// order.
const std::vector<Satellite> kSatellites = {
    {"FIRST SAT", "5", "0.000583"},
    {"BAD SAT", "43017", "1.2"},
    {"", "100000", "0.0012"},
    {"SAT, \"QUOTED\"", "799501621", "0"},
};

// Fields shared by all records. The epoch lies so close to midnight that eight decimals of a day
// round it up into the next year, to 27001.00000000. Revolution 123456 has one digit more than the
// output holds and comes out as 23456. BSTAR, OBJECT_ID and others are left out, so the records
// must convert without them.
const std::vector<std::pair<const char*, const char*>> kCommon = {
    {"EPOCH", "2026-12-31T23:59:59.9999999"},
    {"MEAN_MOTION", "14.2"},
    {"INCLINATION", "97.5"},
    {"RA_OF_ASC_NODE", "10"},
    {"ARG_OF_PERICENTER", "20"},
    {"MEAN_ANOMALY", "30"},
    {"ELEMENT_SET_NO", "12"},
    {"REV_AT_EPOCH", "123456"},
    {"MEAN_MOTION_DOT", "0"},
};

// Wraps every text in quotes and doubles those inside: SAT, "QUOTED" becomes "SAT, ""QUOTED""".
// The comma then stays part of the field, and an empty name becomes a pair of quotes.
std::string csvQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Replaces double quotes only. A name with an ampersand or a less-than sign would make the
// document ill-formed, so such a name in kSatellites needs more cases here.
std::string xmlEscaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
  return escaped;
}

std::string csvOf(const std::vector<Satellite>& satellites) {
  std::string csv = "ECCENTRICITY,NORAD_CAT_ID,OBJECT_NAME";
  for (const auto& [key, value] : kCommon) csv += std::string(",") + key;
  csv += "\n";
  for (const Satellite& s : satellites) {
    csv += s.eccentricity + "," + s.catalogue + "," + csvQuoted(s.name);
    for (const auto& [key, value] : kCommon) csv += std::string(",") + value;
    csv += "\n";
  }
  return csv;
}

std::string jsonOf(const std::vector<Satellite>& satellites) {
  std::string json = "[\n";
  for (const Satellite& s : satellites) {
    // The loop variable is a reference into the vector, so comparing addresses finds the first
    // element; a copy would break this.
    if (&s != &satellites.front()) json += ",\n";
    std::string name;
    for (const char c : s.name) name += c == '"' ? std::string("\\\"") : std::string(1, c);
    json += "  {\"OBJECT_NAME\": \"" + name + "\", \"NORAD_CAT_ID\": " + s.catalogue +
            ", \"ECCENTRICITY\": " + s.eccentricity;
    for (const auto& [key, value] : kCommon) {
      // The epoch is the one common value that is not a number and needs quotes.
      const bool text = std::string(key) == "EPOCH";
      json += std::string(", \"") + key + "\": " + (text ? "\"" : "") + value + (text ? "\"" : "");
    }
    json += "}";
  }
  return json + "\n]\n";
}

std::string xmlOf(const std::vector<Satellite>& satellites) {
  std::string xml = "<?xml version=\"1.0\"?>\n<ndm>\n";
  for (const Satellite& s : satellites) {
    xml += "<omm><body><segment><metadata><OBJECT_NAME>" + xmlEscaped(s.name) +
           "</OBJECT_NAME></metadata>\n<data><meanElements><ECCENTRICITY>" + s.eccentricity +
           "</ECCENTRICITY>";
    for (const auto& [key, value] : kCommon) {
      xml += std::string("<") + key + ">" + value + "</" + key + ">";
    }
    xml += "<NORAD_CAT_ID>" + s.catalogue + "</NORAD_CAT_ID></meanElements></data>\n" +
           "</segment></body></omm>\n";
  }
  return xml + "</ndm>\n";
}

// Nothing closes a record here: the next CCSDS_OMM_VERS line or the end of the text does. A record
// without a name has an OBJECT_NAME line with nothing after the equals sign.
std::string kvnOf(const std::vector<Satellite>& satellites) {
  std::string kvn;
  for (const Satellite& s : satellites) {
    kvn += "CCSDS_OMM_VERS = 2.0\nOBJECT_NAME = " + s.name + "\nNORAD_CAT_ID = " + s.catalogue +
           "\nECCENTRICITY = " + s.eccentricity + "\n";
    for (const auto& [key, value] : kCommon) kvn += std::string(key) + " = " + value + "\n";
  }
  return kvn;
}

struct FormatCase {
  const char* name;
  std::string (*document)(const std::vector<Satellite>&);
};

const FormatCase kFormats[] = {{"csv", csvOf}, {"json", jsonOf}, {"xml", xmlOf}, {"kvn", kvnOf}};

class Formats : public testing::TestWithParam<FormatCase> {};

// The bad record is skipped with its field named; the others are
// converted, named by their catalogue number when they have no name, and
// numbered above 99,999 whole.
TEST_P(Formats, SkipABadRecordAndConvertTheOthers) {
  ScratchDir dir;
  // The file has the same neutral name for each format, so the format can only be told from the
  // content.
  dir.write("src.txt", GetParam().document(kSatellites));
  const RunResult run = runProgram(dir, {"src.txt", "/NCS"}, "n");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  // The counter runs over converted records only: the skipped one takes no number, and the third
  // record in the source is counted as 2.
  EXPECT_EQ(run.output,
            kScreenStart +
                " 1 Unable to convert BAD SAT - skipping it: ECCENTRICITY 1.2\r\n 2  3 " +
                "All done\r\nDo you want to see the results on the screen Y or N n\r\n");
  const std::string block =
      "Epoch time:      27001.00000000\r\n"
      "Element set:     12 \r\n"
      "Inclination:       97.5000 deg\r\n"
      "RA of node:        10.0000 deg\r\n";
  const std::string kept = dir.read("AMSAT.KEP");
  for (const std::string& head :
       {"Satellite: FIRST SAT\r\nCatalog number: 00005\r\n" + block +
            "Eccentricity:    0.0005830\r\n",
        "Satellite: 100000\r\nCatalog number: 100000\r\n" + block,
        "Satellite: SAT, \"QUOTED\"\r\nCatalog number: 799501621\r\n" + block}) {
    EXPECT_NE(kept.find(head), std::string::npos) << head << "\nin\n" << kept;
  }
  EXPECT_NE(kept.find("Epoch rev:           23456\r\n"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("BAD SAT"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, Formats, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                           return std::string(info.param.name);
                         });

// --- documents cut in the middle

struct CutCase {
  const char* name;
  std::string document;
  const char* cause;
};

// Each cut falls after BAD SAT, so that record is reported before the run ends. JSON stops where
// the third record's next key should come, XML inside its elements, and CSV inside the quoted name
// of the fourth. The documents are built during static initialization, so kSatellites and kCommon
// must stay above this array.
const CutCase kCuts[] = {
    {"json", jsonOf(kSatellites).substr(0, jsonOf(kSatellites).find("\"ECCENTRICITY\": 0.0012")),
     "src.txt line 4: syntax error while parsing object key - unexpected end of input; expected "
     "string literal"},
    {"xml", xmlOf(kSatellites).substr(0, xmlOf(kSatellites).find("<NORAD_CAT_ID>100000")),
     "src.txt line 10: no element found"},
    {"csv", csvOf(kSatellites).substr(0, csvOf(kSatellites).find("\"QUOTED") + 3),
     "src.txt line 5: a quoted field is not closed"},
};

class Cuts : public testing::TestWithParam<CutCase> {};

TEST_P(Cuts, EndAsAnIncompatibleFile) {
  ScratchDir dir;
  dir.write("AMSAT.KEP", "previous");
  dir.write("src.txt", GetParam().document);
  const RunResult run = runProgram(dir, {"src.txt", "/NCS"}, "n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, std::string("tle2amsat: incompatible file: ") + GetParam().cause + "\n");
  // The last 33 characters are this message with its line end, so nothing may follow it, not even
  // the closing question.
  EXPECT_EQ(run.output.substr(run.output.size() - 33), "Incompatible file - terminating\r\n");
  EXPECT_NE(run.output.find("Unable to convert BAD SAT"), std::string::npos) << run.output;
  // An incompatible file changes neither output file.
  EXPECT_EQ(dir.read("AMSAT.KEP"), "previous");
  EXPECT_FALSE(dir.exists("AMSAT.BAK"));
  EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Cuts, testing::ValuesIn(kCuts),
                         [](const testing::TestParamInfo<CutCase>& info) {
                           return std::string(info.param.name);
                         });

// --- a value too long

// A name or value longer than the longest text ends the run as a long
// item of element lines does.
TEST(OmmLongValues, AreRefusedAsLongItemsAre) {
  const std::string longText(40000, 'A');
  ScratchDir tle;
  tle.write("src.txt", "NAME\n" + longText + "\n");
  const RunResult item = runProgram(tle, {"src.txt", "/NCS"}, "n");
  // Pins the reference to this one error, so that the forms below are not compared with some other
  // failure.
  ASSERT_EQ(item.errors, "tle2amsat: error 5 (Illegal function call) at step 380\n");
  // The long text stands in a different place each time: a JSON name, the second CSV column under
  // the real header, an XML epoch and a KVN name. Apart from its length each value is properly
  // closed.
  for (const std::string& source :
       {"[{\"OBJECT_NAME\":\"" + longText + "\"}]",
        kIssCsv.substr(0, kIssCsv.find('\n') + 1) + "ISS," + longText + "\n",
        "<ndm><omm><EPOCH>" + longText + "</EPOCH></omm></ndm>",
        "CCSDS_OMM_VERS = 2.0\nOBJECT_NAME = " + longText + "\n"}) {
    // Twenty characters tell the forms apart without printing 40,000 on a failure.
    SCOPED_TRACE(source.substr(0, 20));
    ScratchDir dir;
    dir.write("src.txt", source);
    const RunResult run = runProgram(dir, {"src.txt", "/NCS"}, "n");
    EXPECT_EQ(run.exitStatus, item.exitStatus);
    EXPECT_EQ(run.errors, item.errors);
    EXPECT_EQ(run.output, item.output);
  }
}

// --- a source on the standard input, through a pipe

TEST(OmmStandardInput, IsToldByItsFirstLineAsAFileIs) {
  for (const auto& source : {kIssCsv, kIssJson}) {
    ScratchDir dir;
    Launch launch;
    launch.arguments = {"-", "/CKS"};
    launch.input = "\n\n" + source;
    // The shell takes the first word after the script as $0 and the rest as "$@", here the program
    // and its arguments. Through cat the input is a pipe, which cannot be rewound after the first
    // line was looked at, and the pipeline's exit status is that of its last command, the program.
    launch.prefix = {"sh", "-c", "cat | exec \"$0\" \"$@\""};
    const FaultResult run = runFaulty(dir, launch);
    EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
    EXPECT_EQ(dir.read("AMSAT.KEP").substr(0, 47),
              "Satellite: ISS (ZARYA)\r\nCatalog number: 25544\r\n");
  }
  ScratchDir dir;
  Launch launch;
  launch.arguments = {"-", "/CKS"};
  launch.input = "[{\"NORAD_CAT_ID\":1}\n";
  launch.prefix = {"sh", "-c", "cat | exec \"$0\" \"$@\""};
  const FaultResult cut = runFaulty(dir, launch);
  EXPECT_EQ(cut.exitStatus, 1);
  EXPECT_EQ(cut.errors.substr(0, 63),
            "tle2amsat: incompatible file: the standard input line 2: syntax");
}

// --- memory

// The peak resident memory in KiB of a run in `dir`.
long peakMemory(const ScratchDir& dir, const std::vector<std::string>& arguments) {
  // The test forks by itself because wait4 returns the resource usage of just the child it waits
  // for. A child ended by a signal gives -1.
  const pid_t child = fork();
  if (child == 0) {
    // The closing question finds the end of the input instead of an answer, and the output is
    // thrown away.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // The arguments are relative names and AMSAT.KEP is written to the working directory. _exit
    // leaves the child without flushing stream buffers copied from the parent.
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(T2A_BINARY)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(T2A_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return -1;
  return usage.ru_maxrss;
}

TEST(OmmMemory, StaysFlatOnAHundredMegabytesOfJson) {
#if defined(__SANITIZE_ADDRESS__) || defined(T2A_EMULATOR)
  GTEST_SKIP() << "the sanitizers and the emulator take memory of their own";
#endif
  ScratchDir dir;
  {
    std::ofstream out(dir.file("big.json"), std::ios::binary);
    const std::string one = jsonOf({kSatellites[0]});
    // Takes off the "[\n" in front and the "\n]\n" behind, five characters in all, so that the
    // record can be repeated with commas between.
    const std::string record = one.substr(2, one.size() - 5);  // the object alone
    out << "[\n" << record;
    // The size counts each record with its comma and line end. Writing straight to the stream
    // keeps the document out of the test's own memory, and the enclosing block closes the file
    // before the program reads it.
    for (std::size_t size = record.size(); size < 100'000'000; size += record.size() + 2) {
      out << ",\n" << record;
    }
    out << "\n]\n";
  }
  dir.write("one.json", jsonOf({kSatellites[0]}));
  // The host's libraries take their part of the peak whatever the source
  // (about 3.6 MiB here, more on some systems): what the source adds to
  // it is what stays flat.
  const long base = peakMemory(dir, {"one.json", "/NCS"});
  const long kib = peakMemory(dir, {"big.json", "/NCS"});
  EXPECT_GT(base, 0);
  // 256 KiB is a small part of the roughly 97,656 KiB of source, so keeping the document or its
  // records in memory would go far past it.
  EXPECT_LE(kib - base, 256) << "KiB more at the peak than a one-record run's " << base;
  // Shows that the records were really converted; a run that stopped early would stay flat as
  // well.
  EXPECT_GT(dir.read("AMSAT.KEP").size(), 100'000'000u);
}

}  // namespace
}  // namespace t2a::e2e
