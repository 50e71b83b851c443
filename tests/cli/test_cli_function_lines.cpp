// Every command that reads function lines reads them alike: the picture, the worksheet, the
// exam's table and the verdict give the same answer for every spelling of one line.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/cli/cli_run.h"

namespace oblast::cli {
namespace {

QByteArray ReadAll(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// What each reader of a function line makes of `line` next to y=x.
struct Readings {
  QImage png;
  QByteArray svg;
  std::string renderOut, svgOut, table, compare;
};

Readings ReadingsOf(const QTemporaryDir& dir, const std::string& program, const std::string& line) {
  Readings r;
  const std::string png = dir.filePath(QStringLiteral("a.png")).toStdString();
  const std::string svg = dir.filePath(QStringLiteral("a.svg")).toStdString();
  const Args common = {"--range", "3", "--func", "y=x", "--func", line};
  Args render = {"render", "--cond", "(y>=x)and(x<=1)"};
  render.insert(render.end(), common.begin(), common.end());
  Args toPng = render, toSvg = render;
  toPng.insert(toPng.end(), {"--out", png});
  toSvg.insert(toSvg.end(), {"--out", svg});
  r.renderOut = RunWith(toPng).out;
  r.svgOut = RunWith(toSvg).out;
  r.png = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  r.svg = ReadAll(QString::fromStdString(svg));
  Args table = {"table"};
  table.insert(table.end(), common.begin(), common.end());
  table.push_back(program);
  r.table = RunWith(table).out;
  Args compare = {"compare", "--target", "(y>=x)and(x<=1)", "--cond", "y>=x"};
  compare.insert(compare.end(), common.begin(), common.end());
  r.compare = RunWith(compare).out;
  return r;
}

TEST(CliFunctionLinesTest, EverySpellingOfALineReadsAlike) {
  QTemporaryDir dir;
  const std::string program = dir.filePath(QStringLiteral("p.pas")).toStdString();
  {
    QFile out(QString::fromStdString(program));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("if y >= x then\n  if x <= 1 then writeln('принадлежит')\n"
              "  else writeln('не принадлежит')\n");
  }
  const struct {
    const char* typed;
    const char* plain;
  } spellings[] = {
      {"x = 1", "x=1"},
      {"X\t= 1,0", "x=1"},
      {"  x=0,5+y*0  ", "x=0.5+y*0"},
      {"Y = 0,5", "y=0.5"},
      {"2-x*x", "y=2-x*x"},
  };
  for (const auto& s : spellings) {
    const Readings typed = ReadingsOf(dir, program, s.typed);
    const Readings plain = ReadingsOf(dir, program, s.plain);
    EXPECT_EQ(typed.renderOut, "done\n") << s.typed;
    EXPECT_EQ(typed.svgOut, "done\n") << s.typed;
    EXPECT_FALSE(plain.png.isNull()) << s.plain;
    EXPECT_TRUE(typed.png == plain.png) << s.typed;
    EXPECT_EQ(typed.svg, plain.svg) << s.typed;
    EXPECT_EQ(typed.table, plain.table) << s.typed;
    EXPECT_EQ(typed.compare, plain.compare) << s.typed;
  }
  // The vertical line cuts the square in two more regions than y=x alone: a spelling read as
  // anything else (say the line y = 0) would not.
  EXPECT_EQ(ReadingsOf(dir, program, "x = 1").table.find("\nE\t"), std::string::npos);
  EXPECT_NE(ReadingsOf(dir, program, "x = 1").table.find("\nD\t"), std::string::npos);
  EXPECT_NE(ReadingsOf(dir, program, "x = 1").svg, ReadingsOf(dir, program, "y=0").svg);
}

}  // namespace
}  // namespace oblast::cli
