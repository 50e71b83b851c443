#!/usr/bin/env python3
"""`oblast-cli grade --format csv` read back as a spreadsheet reads it: Python's csv module.

A class of ten saved by a spreadsheet in Windows-1251 (names with ё, a comma and quotes, a name
that looks like a formula) must come back as the header, ten rows in the list's order with the
Russian intact, an empty row and the total.

Usage: grade_csv.py OBLAST_CLI
"""

import csv
import io
import os
import subprocess
import sys
import tempfile

CLASS = [
    ("Иванов Иван", "x*x+y*y<=9", "верно", ""),
    ("Петрова Мария", "x*x+y*y<9", "неверно", "(3; 0)"),
    ("Сидорова Анна", "sqr(x)+sqr(y)<=9", "верно", ""),
    ("Кузнецов Пётр", "x*x+y*y<=9 and x>0", "не компилируется", ""),
    ("Смирнова Ольга", "(x*x+y*y<=9)", "верно", ""),
    ("Попов Алексей", "x*x+y*y>=9", "неверно", "(0; 0)"),
    ("Васильева Алёна", "sqrt(9-x*x)>=abs(y)", "неверно", "(3,5; 0)"),
    ("Новиков, Олег", "x*x+y*y<=9", "верно", ""),
    ('Фёдоров "Федя"', "x*x+y*y<=9", "верно", ""),
    ("=Морозова", "x>0", "неверно", "(−1; 0)"),
]


def main():
    cli = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        answers = os.path.join(folder, "class.txt")
        with open(answers, "wb") as f:
            for name, condition, _, _ in CLASS:
                f.write(f"{name}\t{condition}\r\n".encode("cp1251"))
        run = subprocess.run([cli, "grade", "--format", "csv", "circle", answers],
                             capture_output=True, check=True)
    data = run.stdout
    assert data.startswith(b"\xef\xbb\xbf"), data[:10]
    rows = list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline="")))
    assert rows[0] == ["Ученик", "Оценка", "Точка", "Пояснение"], rows[0]
    graded = rows[1:1 + len(CLASS)]
    assert len(graded) == 10, rows
    for (name, _, word, point), row in zip(CLASS, graded):
        shown = "'" + name if name.startswith("=") else name
        assert row[:3] == [shown, word, point], (row, name)
        if word == "верно":
            assert row[3] == "Верно!", row
        else:
            assert row[3].startswith("Неверно: "), row
    assert rows[11:] == [[], ["Итого", "5 из 10"]], rows[11:]
    print("ok: header, ten rows and the total read back")


if __name__ == "__main__":
    main()
