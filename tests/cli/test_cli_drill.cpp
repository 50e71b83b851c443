// compare, task and grade: the records a teacher's scripts read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <fstream>

#include "tests/cli/cli_run.h"

namespace oblast::cli {
namespace {

namespace fs = std::filesystem;

// Puts every scratch file in one temporary directory named after the process id, so two test
// processes running at once do not write over each other's files. The directory is created on each
// call if it is missing; the file itself is neither created nor removed here.
fs::path Scratch(const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("oblast-cli-drill-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir / name;
}

// The target keeps the circle x*x+y*y=9 and the condition drops it, so the first missing point
// reported at range 4 is (3; 0), which lies on that circle. Only the start of the output is
// checked, so more records may follow the first missing one.
TEST(CliDrill, CompareFindsTheMissingBoundaryOfACircleFirst) {
  const CliRun run = RunWith({"compare", "--target", "(x*x+y*y<=9)", "--cond", "(x*x+y*y<9)",
                              "--range", "4", "--no-funcs"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("wrong\nmissing\t3\t0\n")) << run.out;
}

// Equivalent conditions give the bare record "correct". An unbalanced condition gives an error
// record: the first 8 bytes are "error", a TAB, 1 and a TAB, and the column and message after them
// are left unchecked.
TEST(CliDrill, CompareRecords) {
  EXPECT_EQ(RunWith({"compare", "--target", "(x<=y)", "--cond", "(y>=x)", "--func", "y=x"}).out,
            "correct\n");
  EXPECT_EQ(RunWith({"compare", "--target", "x>0", "--cond", "(x>0"}).out.substr(0, 8),
            "error\t1\t");
  // The condition has no x>=0 guard, so at negative x its sqrt stops the program. The runtime
  // record's first coordinate therefore begins with a minus sign, and 207 appears among its
  // fields.
  const CliRun runtime = RunWith({"compare", "--no-funcs", "--range", "2", "--target",
                                  "(x>=0)and(y<=sqrt(x))", "--cond", "y<=sqrt(x)"});
  EXPECT_TRUE(runtime.out.starts_with("wrong\nruntime\t-")) << runtime.out;
  EXPECT_NE(runtime.out.find("\t207\t"), std::string::npos);
}

TEST(CliDrill, CompareJudgesInExactArithmetic) {
  // Runs compare at range 3 with no function lines and keeps only standard output.
  auto compare = [](const char* target, const char* cond) {
    return RunWith({"compare", "--range", "3", "--no-funcs", "--target", target, "--cond", cond})
        .out;
  };
  // Right answers with decimal coefficients rearranged, as students are taught.
  EXPECT_TRUE(compare("(y<=0.2*x+0.4)", "(5*y<=x+2)").starts_with("correct\n"));
  EXPECT_TRUE(compare("(y<=1.1-x)", "(x+y<=1.1)").starts_with("correct\n"));
  // The commonest mistake: the boundary point at a decimal no double holds, printed short.
  EXPECT_TRUE(compare("(x>=0.3)", "(x>0.3)").starts_with("wrong\nmissing\t0.3\t0\n"));
  // 2.89 is 1.7 squared, so (1.7; 0) lies on the boundary that the strict condition drops. The
  // point must print as 1.7, not as a long binary expansion.
  EXPECT_TRUE(compare("(x*x+y*y<=2.89)", "(x*x+y*y<2.89)").starts_with("wrong\nmissing\t1.7\t0\n"));
  // Where only rounding parts the compiled programs, a note says so; the verdict stays.
  const std::string noted = compare("(y<=0.2*x+0.4)", "(5*y<=x+2)");
  // The note is optional: when the output is exactly "correct", nothing more is required.
  // Otherwise a note record with the sentence about numbers being stored inexactly must follow the
  // verdict.
  if (noted != "correct\n") {
    EXPECT_NE(noted.find("\nnote\t"), std::string::npos) << noted;
    EXPECT_NE(noted.find("хранятся в компьютере неточно"), std::string::npos) << noted;
  }
}

TEST(CliDrill, AProgramThatWritesNothingOrOtherTextGetsItsOwnRecord) {
  const fs::path silent = Scratch("silent.pas");
  // The temporary stream is flushed and closed at the end of this statement, before the program is
  // run. Points outside the circle with x<=0 reach no writeln at all, so the first record is
  // "silent" at a negative x and no "extra" record appears.
  std::ofstream(silent) << "if x*x+y*y<=9 then writeln('принадлежит')\n"
                           "else if x>0 then writeln('не принадлежит');\n";
  const std::string out = RunWith({"task", "check", "circle", "--program", silent.string()}).out;
  EXPECT_TRUE(out.starts_with("wrong\nsilent\t-")) << out;
  EXPECT_EQ(out.find("extra"), std::string::npos) << out;
  const fs::path other = Scratch("other.pas");
  // Here every point gets a line, but the misspelled word matches neither answer. The record is
  // "output", and it carries the printed text as its own field.
  std::ofstream(other) << "if x*x+y*y<=9 then writeln('принадлежит')\n"
                          "else writeln('не приналежит');\n";
  const std::string typo = RunWith({"task", "check", "circle", "--program", other.string()}).out;
  EXPECT_TRUE(typo.starts_with("wrong\noutput\t")) << typo;
  EXPECT_NE(typo.find("\tне приналежит\n"), std::string::npos) << typo;
}

TEST(CliDrill, UsageFaultsLeaveStandardOutputEmpty) {
  // The cases, in order: no --target; an unparsable target (where an unparsable --cond gives an
  // error record instead); range 6; --func together with --no-funcs; task without a subcommand;
  // list with a stray word; an unknown task id; check without --cond or --program; render without
  // --out; an unsupported .gif output; grade without a list; and a list that does not exist.
  for (const Args& args : std::vector<Args>{
           {"compare", "--cond", "x>0"},
           {"compare", "--target", "(x>0", "--cond", "x>0"},
           {"compare", "--target", "x>0", "--cond", "x>0", "--range", "6"},
           {"compare", "--target", "x>0", "--cond", "x>0", "--func", "y=x", "--no-funcs"},
           {"task"},
           {"task", "list", "extra"},
           {"task", "show", "no-such-task"},
           {"task", "check", "circle"},
           {"task", "render", "circle"},
           {"task", "render", "circle", "--out", "x.gif"},
           {"grade", "circle"},
           {"grade", "circle", "/no/such/answers.txt"}}) {
    ExpectUsageFault(RunWith(args));
  }
}

TEST(CliDrill, TaskListShowAndCheck) {
  const CliRun list = RunWith({"task", "list"});
  // The list opens with the lines-corner task and runs to at least 40 lines.
  EXPECT_TRUE(list.out.starts_with("task\tlines-corner\tУгол между прямыми\n")) << list.out;
  EXPECT_GE(std::count(list.out.begin(), list.out.end(), '\n'), 40);
  const CliRun show = RunWith({"task", "show", "circle"});
  EXPECT_TRUE(show.out.starts_with("title\tКруг\ntext\t")) << show.out;
  // show gives the task's function lines, then range and size, but never its answer.
  EXPECT_NE(show.out.find("func\ty=sqrt(9-x*x)\nfunc\ty=-sqrt(9-x*x)\nrange\t4\nsize\t200\n"),
            std::string::npos)
      << show.out;
  EXPECT_EQ(show.out.find("x*x+y*y<=9"), std::string::npos) << "the answer is never shown";
  EXPECT_EQ(RunWith({"task", "check", "circle", "--cond", "sqr(x)+sqr(y)<=9"}).out, "correct\n");
}

TEST(CliDrill, TaskFilesAreReadAndTheirFaultsNamed) {
  const fs::path file = Scratch("class-task.json");
  // A file holding a "tasks" array gives its first task when no id is named, and the task after
  // "#" when one is. Neither task sets "size", yet show prints size 200 for both.
  std::ofstream(file) << R"({"version":1,"tasks":[
    {"id":"a","title":"Первая","text":"Т","funcs":["y=1"],"answer":"y<=1"},
    {"id":"b","title":"Вторая","text":"Т","funcs":["y=x"],"range":3,"answer":"y>=x"}]})";
  EXPECT_TRUE(RunWith({"task", "show", file.string()}).out.starts_with("title\tПервая\n"));
  EXPECT_TRUE(
      RunWith({"task", "show", file.string() + "#b"}).out.ends_with("range\t3\nsize\t200\n"));
  EXPECT_EQ(RunWith({"task", "check", file.string() + "#b", "--cond", "x<=y"}).out, "correct\n");
  // the exam program a task carries is shown, one line as every record
  std::ofstream(file) << R"json({"version":1,"id":"a","title":"П","text":"","funcs":["y=1"],
    "answer":"y<=1","exam":{"program":"if y<=1 then\n  write('принадлежит')"}})json";
  EXPECT_TRUE(RunWith({"task", "show", file.string()})
                  .out.ends_with("size\t200\nprogram\tif y<=1 then\\n  write('принадлежит')\n"));
  const fs::path broken = Scratch("broken.json");
  // The doubled comma breaks the JSON on its second line. The usage-fault message names the file
  // by its base name, then the line and the column.
  std::ofstream(broken) << "{\"version\":1,\n\"id\":\"a\",,}";
  EXPECT_TRUE(ExpectUsageFault(RunWith({"task", "show", broken.string()}))
                  .starts_with("oblast-cli: Файл «broken.json», строка 2, столбец"));
}

// A teacher's file is checked when it is opened: each fault a note naming the task and the field,
// after the records scripts read.
TEST(CliDrill, TaskFilesAreCheckedWhenOpened) {
  const fs::path file = Scratch("faulty-task.json");
  // "y=2x" fails to parse at column 4 of the first function line. The answer takes sqrt of
  // negative x, so at (−1; 0) the answer program stops with error 207.
  std::ofstream(file) << R"json({"version":1,"id":"root","title":"Корень","text":"",
    "funcs":["y=2x","y=sqrt(x)"],"range":3,"answer":"(y>=sqrt(x))and(y<=2)"})json";
  const CliRun show = RunWith({"task", "show", file.string()});
  EXPECT_NE(show.out.find("size\t200\nnote\tЗадача «root», поле «funcs», строка 1 («y=2x»), "
                          "столбец 4: "),
            std::string::npos)
      << show.out;
  // The notes end with a newline like every other record.
  EXPECT_TRUE(show.out.ends_with("\n")) << show.out;
  EXPECT_NE(show.out.find("\nnote\tЗадача «root», поле «answer»: программа с ответом в точке "
                          "(−1; 0) остановится с ошибкой: ошибка 207"),
            std::string::npos)
      << show.out;
  // Notes about the file do not change the verdict; they follow the "correct" record.
  const CliRun check = RunWith({"task", "check", file.string(), "--cond", "(y>=sqrt(x))and(y<=2)"});
  EXPECT_TRUE(check.out.starts_with("correct\nnote\tЗадача «root», поле «funcs»")) << check.out;
  // compare has no task file, and says where its answer stops all the same.
  const CliRun compare = RunWith({"compare", "--no-funcs", "--range", "3", "--target",
                                  "(y>=sqrt(x))and(y<=2)", "--cond", "(x>=0)and(y>=sqrt(x))and(y<=2)"});
  EXPECT_EQ(compare.out,
            "correct\nnote\tответ задачи в точке (−1; 0) останавливается: ошибка 207: "
            "недопустимая операция (корень или логарифм отрицательного числа, 0/0); такие точки "
            "считаются не принадлежащими области\n");
}

TEST(CliDrill, TaskRenderHatchesTheRegion) {
  const fs::path png = Scratch("circle.png");
  const CliRun run = RunWith({"task", "render", "circle", "--size", "100", "--out", png.string()});
  EXPECT_EQ(run.out, "done\n") << run.err;
  const QImage image(QString::fromStdString(png.string()));
  ASSERT_EQ(image.width(), 100);
  // Range 4 at 100 pixels: 12.5 pixels a unit, the origin at 50. Inside the circle every sixth
  // diagonal is black; outside it nothing is.
  int hatchedInside = 0, hatchedOutside = 0;
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 100; ++j) {
      // Maps pixel column j and row i to the plane: for example j=100 gives x=4, and i=0 gives
      // y=4.
      const double x = (j - 50) / 12.5, y = (50 - i) / 12.5;
      // The axes and their arrow heads are black as well.
      if ((image.pixel(j, i) & 0xFFFFFF) != 0 || std::abs(j - 50) < 8 || std::abs(i - 50) < 8)
        continue;
      // The radii squared, 8 and 10, leave a ring around x*x+y*y=9, where the drawn circle itself
      // is black.
      if (x * x + y * y < 8) ++hatchedInside;
      if (x * x + y * y > 10) ++hatchedOutside;
    }
  }
  EXPECT_GT(hatchedInside, 300);
  EXPECT_EQ(hatchedOutside, 0);
}

TEST(CliDrill, GradeGivesOneLinePerStudentAndTheTotal) {
  const fs::path answers = Scratch("class.txt");
  std::ofstream(answers) << "Иванов\tx*x+y*y<9\r\nПетров\tsqr(x)+sqr(y)<=9\nбез табуляции\n"
                            "Сидоров\tx*x+y*y<=9 and x>0\nКузнецов\tx*x+y*y<=9\n";
  // The CRLF ending on Иванов's line does not reach his condition. The line with no TAB becomes an
  // "unreadable" record under its line number, 3. Сидоров's error record gives column 12 and the
  // precedence hint. The total counts 5 lines, of which 2 are correct.
  const CliRun run = RunWith({"grade", "circle", answers.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(
      run.out.starts_with("Иванов\twrong\tmissing\t3\t0\nПетров\tcorrect\n3\tunreadable\tбез табуляции\n"
                          "Сидоров\terror\t1\t12\tand связывает сильнее сравнения, поэтому "
                          "«x*x+y*y<=9 and x>0» читается как x*x+y*y<=(9 and x)>0: возьмите "
                          "каждое сравнение в скобки — (x*x+y*y<=9) and (x>0)\n"))
      << run.out;
  EXPECT_TRUE(run.out.ends_with("\nКузнецов\tcorrect\ntotal\t5\t2\n")) << run.out;
}

// A list saved by an editor: a byte-order mark, blank lines between and after the students.
// Only the students count; an unreadable line keeps its number in the file.
TEST(CliDrill, GradeSkipsTheByteOrderMarkAndBlankLines) {
  const fs::path answers = Scratch("class-bom.txt");
  std::ofstream(answers, std::ios::binary)
      << "\xEF\xBB\xBFИванов\tx*x+y*y<=9\r\n\r\n  \nПетров\tx>0\n\t\nбез табуляции\n\n";
  const CliRun run = RunWith({"grade", "circle", answers.string()});
  EXPECT_TRUE(run.out.starts_with("Иванов\tcorrect\nПетров\twrong\tmissing\t")) << run.out;
  EXPECT_TRUE(run.out.ends_with("\n6\tunreadable\tбез табуляции\ntotal\t3\t1\n")) << run.out;
  // Four records in all: two students, the unreadable line and the total, with no note for the
  // byte-order mark.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4) << run.out;
}

// A list saved in Windows-1251 is read as such and said so; the people's formats carry the
// same grades in Russian words, the point as the window writes it and its sentence.
TEST(CliDrill, GradeReadsWindows1251AndWritesForPeople) {
  const fs::path answers = Scratch("class-1251.txt");
  // «Ёжиков» and «Иванов» in Windows-1251, then a line without a TAB.
  std::ofstream(answers, std::ios::binary)
      << "\xA8\xE6\xE8\xEA\xEE\xE2\tx*x+y*y<=9\r\n\xC8\xE2\xE0\xED\xEE\xE2\tx>0\r\n"
         "\xE1\xE5\xE7\r\n";
  const CliRun tsv = RunWith({"grade", "circle", answers.string()});
  // The note about the encoding comes just before the total. Иванов's first missing point is (−1;
  // 0), printed as -1 and 0 in the tab-separated format.
  EXPECT_EQ(tsv.out,
            "Ёжиков\tcorrect\nИванов\twrong\tmissing\t-1\t0\n3\tunreadable\tбез\n"
            "note\tсписок прочитан в кодировке Windows-1251 (в нём нет UTF-8)\ntotal\t3\t1\n");
  const CliRun text = RunWith({"grade", "--format", "text", "circle", answers.string()});
  // The text format pads the columns, uses Russian words for the grades and writes the point with
  // a true minus sign and a semicolon.
  EXPECT_TRUE(text.out.starts_with("Ученик  Оценка        Точка    Пояснение\n"
                                   "Ёжиков  верно                  Верно!\n"
                                   "Иванов  неверно       (−1; 0)  Неверно: точка (−1; 0) "
                                   "принадлежит области, а условие её не включает (ответ задачи"))
      << text.out;
  EXPECT_TRUE(text.out.ends_with(
      "\nбез     не прочитано           Строка 3 не прочитана: в ней нет знака табуляции между "
      "именем и условием\n\nПримечание: список прочитан в кодировке Windows-1251 (в нём нет "
      "UTF-8).\nИтого: 1 из 3\nверно — 1, неверно — 1, не прочитано — 1\n"))
      << text.out;
  // UTF-8 stays UTF-8, without a note.
  const fs::path utf8 = Scratch("class-utf8.txt");
  std::ofstream(utf8, std::ios::binary) << "Ёжиков\tx*x+y*y<=9\n";
  EXPECT_EQ(RunWith({"grade", "circle", utf8.string()}).out, "Ёжиков\tcorrect\ntotal\t1\t1\n");
  // The CSV output begins with a byte-order mark, separates fields with commas and ends lines with
  // CRLF. Correct answers leave the point column empty, and a blank line comes before the total.
  EXPECT_EQ(RunWith({"grade", "--format", "csv", "circle", utf8.string()}).out,
            "\xEF\xBB\xBFУченик,Оценка,Точка,Пояснение\r\nЁжиков,верно,,Верно!\r\n\r\n"
            "Итого,1 из 1\r\n");
  // An unknown format is a usage fault whose message lists tsv, csv and text.
  EXPECT_TRUE(ExpectUsageFault(RunWith({"grade", "--format", "xls", "circle", utf8.string()}))
                  .find("tsv, csv или text") != std::string::npos);
}

}  // namespace
}  // namespace oblast::cli
