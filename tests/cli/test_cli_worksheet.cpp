// render to .svg and .pdf: the file, its records, and a file that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "tests/cli/cli_run.h"

namespace oblast::cli {
namespace {

QByteArray ReadAll(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Words of the SVG's text elements.
QStringList SvgTexts(const QByteArray& svg, bool& wellFormed) {
  QStringList texts;
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("text")) {
      texts.append(xml.readElementText().trimmed());
    }
  }
  wellFormed = !xml.hasError();
  return texts;
}

TEST(CliWorksheetTest, SvgWithHatchAndLabels) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("task.svg"));
  const CliRun run =
      RunWith({"render", "--hatch", "--labels", "--size", "300", "--out", file.toStdString()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");
  EXPECT_EQ(run.err, "");
  const QByteArray svg = ReadAll(file);
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 300 300\""));
  bool wellFormed = false;
  const QStringList texts = SvgTexts(svg, wellFormed);
  EXPECT_TRUE(wellFormed);
  for (const char* label : {"y=2-x*x", "y=x", "x=0.5-y"}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(label))) << label;
  }
  // Only the finished file is left in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("task.svg")});
}

TEST(CliWorksheetTest, PdfOfTheWholeField) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("task.pdf"));
  const CliRun run = RunWith({"render", "--range", "2", "--out", file.toStdString()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");
  const QByteArray pdf = ReadAll(file);
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_TRUE(pdf.contains("/MediaBox [0 0 200.000000 200.000000]"));
}

// The same message records as the picture of a Build.
TEST(CliWorksheetTest, MessagesAsTheBuildShowsThem) {
  QTemporaryDir dir;
  const std::vector<Args> cases = {{"--func", "x=x+1"},
                                   {"--no-funcs", "--cond", "ab>0"},
                                   {"--cond", "(x<0"},
                                   {"--func", "sqrt(", "--cond", "ab>0"},
                                   {"--func", "y=", "--cond", ""},
                                   {"--func", "y=x", "--func", "y=x+", "--cond", "(x<0"}};
  for (const Args& options : cases) {
    Args png = {"render"};
    png.insert(png.end(), options.begin(), options.end());
    Args svg = png;
    png.insert(png.end(), {"--out", dir.filePath(QStringLiteral("a.png")).toStdString()});
    svg.insert(svg.end(), {"--out", dir.filePath(QStringLiteral("a.svg")).toStdString()});
    const CliRun bitmap = RunWith(png);
    const CliRun vector = RunWith(svg);
    EXPECT_EQ(vector.status, 0);
    EXPECT_EQ(vector.out, bitmap.out) << options[1];
  }
}

// A file that cannot be written: a usage fault, nothing on standard output, and nothing left
// under the name or beside it.
TEST(CliWorksheetTest, UnwritableFileLeavesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.svg")));
  for (const QString& name : {QStringLiteral("taken.svg"), QStringLiteral("missing/task.pdf")}) {
    const CliRun run = RunWith({"render", "--out", dir.filePath(name).toStdString()});
    EXPECT_EQ(run.status, 2) << name.toStdString();
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("cannot write"), std::string::npos);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("taken.svg")});
  EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("taken.svg"))).isEmpty());
}

}  // namespace
}  // namespace oblast::cli
