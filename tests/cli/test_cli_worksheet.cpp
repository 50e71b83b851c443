// render to .svg and .pdf: the file, its records, and a file that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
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
    EXPECT_NE(ExpectUsageFault(run).find("не удаётся записать файл"), std::string::npos)
        << name.toStdString();
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("taken.svg")});
  EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("taken.svg"))).isEmpty());
}

// A bank task's worksheet for print: the task's graphs and its region hatched, in vector form;
// drawn at twice the size, the hatching lies inside the circle and nowhere outside it.
TEST(CliWorksheetTest, TaskRenderWritesTheVectorWorksheet) {
  QTemporaryDir dir;
  const QString svgFile = dir.filePath(QStringLiteral("circle.svg"));
  const CliRun run =
      RunWith({"task", "render", "circle", "--hatch", "--out", svgFile.toStdString()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");
  QImage image(400, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  QSvgRenderer svg(svgFile);
  ASSERT_TRUE(svg.isValid());
  QPainter painter(&image);
  svg.render(&painter);
  painter.end();
  // Range 4 on 400 pixels: 50 a unit. The axes and their numbers are left out.
  int darkInside = 0, darkOutside = 0;
  for (int i = 0; i < 400; ++i) {
    for (int j = 0; j < 400; ++j) {
      const double x = (j - 200) / 50.0, y = (200 - i) / 50.0;
      if (std::abs(x) < 0.6 || std::abs(y) < 0.6 || qGray(image.pixel(j, i)) > 100) continue;
      if (x * x + y * y < 8) ++darkInside;
      if (x * x + y * y > 10.5) ++darkOutside;
    }
  }
  EXPECT_GT(darkInside, 1500);
  EXPECT_EQ(darkOutside, 0);

  const QString pdfFile = dir.filePath(QStringLiteral("circle.pdf"));
  ASSERT_EQ(RunWith({"task", "render", "circle", "--size", "300", "--hatch", "--labels", "--out",
                     pdfFile.toStdString()})
                .out,
            "done\n");
  EXPECT_TRUE(ReadAll(pdfFile).contains("/MediaBox [0 0 300.000000 300.000000]"));
  const QString labelled = dir.filePath(QStringLiteral("labelled.svg"));
  RunWith({"task", "render", "circle", "--labels", "--out", labelled.toStdString()});
  bool wellFormed = false;
  const QStringList texts = SvgTexts(ReadAll(labelled), wellFormed);
  EXPECT_TRUE(wellFormed);
  EXPECT_TRUE(texts.contains(QStringLiteral("y=sqrt(9-x*x)")));
  EXPECT_TRUE(texts.contains(QStringLiteral("y=-sqrt(9-x*x)")));
}

// A class's worksheet: A4 pages, as many tasks a page as fit, the key on a last page; the words
// a pupil reads checked through pdftotext where it is installed.
TEST(CliWorksheetTest, ClassWorksheetOnA4WithTheKey) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("class.pdf"));
  const CliRun run = RunWith({"worksheet", "circle", "lines-triangle", "lines-corner", "--key",
                              "--out", pdf.toStdString()});
  ASSERT_EQ(run.status, 0) << run.err;
  const QByteArray bytes = ReadAll(pdf);
  // Two tasks of 200 pt fit a page, the third begins the next; the key is the last.
  EXPECT_EQ(run.out, "pages\t3\n");
  EXPECT_EQ(bytes.count("/MediaBox [0 0 595.000000 842.000000]"), 3) << "three A4 pages";
  const CliRun small =
      RunWith({"worksheet", "circle", "lines-triangle", "--out", pdf.toStdString()});
  EXPECT_EQ(small.out, "pages\t1\n");
  const CliRun large = RunWith({"worksheet", "circle", "lines-triangle", "--size", "400", "--out",
                                pdf.toStdString()});
  EXPECT_EQ(large.out, "pages\t2\n");
  EXPECT_TRUE(ExpectUsageFault(RunWith({"worksheet", "circle", "--out", "class.png"}))
                  .find(".pdf") != std::string::npos);
  EXPECT_TRUE(ExpectUsageFault(RunWith({"worksheet", "--out", pdf.toStdString()}))
                  .find("worksheet TASK...") != std::string::npos);

  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  RunWith({"worksheet", "circle", "lines-triangle", "lines-corner", "--key", "--out",
           pdf.toStdString()});
  QProcess text;
  text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString words = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(words.contains(QStringLiteral("Задача 1. Круг"))) << words.toStdString();
  EXPECT_TRUE(words.contains(QStringLiteral("Задача 3. Угол между прямыми")));
  EXPECT_EQ(words.count(QStringLiteral("Фамилия, имя")), 3);
  EXPECT_EQ(words.count(QStringLiteral("Ответ")), 3 + 1);  // the key's heading: «Ответы»
  EXPECT_TRUE(words.contains(QStringLiteral("1. Круг: x*x+y*y<=9"))) << words.toStdString();
  // The answers stand on the key's page alone.
  const QStringList pages = words.split(QChar(u'\f'));
  EXPECT_FALSE(pages.front().contains(QStringLiteral("x*x+y*y<=9")));
}

}  // namespace
}  // namespace oblast::cli
