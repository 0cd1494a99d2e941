#!/usr/bin/env python3
"""The dates, names and numbers the sample issue's articles state, held to
the calendar of the issue's world kept beside the sources
(issue/calendar.txt): the diary's days and what happened on them, the party
calendar's "when", every dated day elsewhere (its weekday too), the tune
versions, the bylines, the crew, the board's number and the postal address.

    calendar_check.py SOURCE_DIR
"""
import datetime
import re
import sys

MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July',
          'August', 'September', 'October', 'November', 'December']
WEEKDAYS = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday',
            'Saturday', 'Sunday']
NUMBER_WORDS = {'one': 1, 'two': 2, 'three': 3, 'four': 4, 'five': 5,
                'first': 1, 'second': 2, 'third': 3, 'fourth': 4}
DATE = re.compile(r'(?:\b(%s) )?\b(\d{1,2}) (%s)\b' % ('|'.join(WEEKDAYS), '|'.join(MONTHS)))


class Entry:
    def __init__(self, kind, when, first, last, name, note, line):
        self.kind, self.when, self.first, self.last = kind, when, first, last
        self.name, self.note, self.line = name, note, line

    def days(self):
        d = self.first
        while d <= self.last:
            yield d
            d += datetime.timedelta(days=1)


def read_calendar(path, faults):
    entries = []
    for number, raw in enumerate(open(path, encoding='utf-8'), 1):
        line = raw.rstrip('\n')
        if not line.strip() or line.startswith('#'):
            continue
        fields = re.split(r'\s{2,}', line.strip())
        if len(fields) < 3:
            faults.append('calendar line %d: fewer than three fields' % number)
            continue
        kind, when, name = fields[:3]
        note = fields[3] if len(fields) > 3 else ''
        first = last = None
        if re.fullmatch(r'\d{4}-\d\d-\d\d(\.\.\d{4}-\d\d-\d\d)?', when):
            parts = when.split('..')
            try:
                first = datetime.date.fromisoformat(parts[0])
                last = datetime.date.fromisoformat(parts[-1])
            except ValueError:
                faults.append('calendar line %d: no such day %s' % (number, when))
                continue
            if last < first:
                faults.append('calendar line %d: ends before it begins' % number)
        entries.append(Entry(kind, when, first, last, name, note, number))
    return entries


def article_pages(source_dir, number):
    """The article's pages as lists of lines, @wide markers left out."""
    text = open('%s/issue/articles/%02d.txt' % (source_dir, number), encoding='utf-8').read()
    body = text.split('\n---\n', 1)[1]
    pages = [[]]
    for line in body.split('\n'):
        if line.strip() == '@page':
            pages.append([])
        elif line.strip() != '@wide':
            pages[-1].append(line)
    return pages


def article_text(source_dir, number):
    """The article as running text: lines joined, so a date broken across
    two lines is still one date."""
    return ' '.join(' '.join(l.strip() for l in page) for page in article_pages(source_dir, number))


def resolve(day, month, years):
    out = []
    for y in years:
        try:
            out.append(datetime.date(y, MONTHS.index(month) + 1, day))
        except ValueError:
            pass
    return out


def check_diary(source_dir, cal, faults):
    """The diary's headed days are the calendar's diary days, in order, all
    between issue four and issue five; a day that speaks of a tune version
    or of an issue's age agrees with the calendar."""
    issues = {e.name: e.first for e in cal if e.kind == 'issue'}
    start, end = issues['Zindo #04'], issues['Zindo #05']
    entries = []  # (date, text)
    for page in article_pages(source_dir, 15):
        for line in page:
            m = re.fullmatch(r'\s*► (\d{1,2}) (%s)\s*' % '|'.join(MONTHS), line)
            if m:
                days = [d for d in resolve(int(m.group(1)), m.group(2), (start.year, end.year))
                        if start < d <= end]
                if len(days) != 1:
                    faults.append('diary: %s %s is not one day between issue four and five'
                                  % (m.group(1), m.group(2)))
                    continue
                entries.append([days[0], ''])
            elif line.startswith('  ══'):
                entries.append([None, ''])  # the closing pages are not a day
            elif entries:
                entries[-1][1] += ' ' + line.strip()
    days = [d for d, _ in entries if d]
    if days != sorted(days):
        faults.append('diary: the days are not in order')
    wanted = sorted(e.first for e in cal if e.kind == 'diary')
    for d in sorted(set(wanted) - set(days)):
        faults.append('diary: the calendar has %s, the diary does not' % d)
    for d in sorted(set(days) - set(wanted)):
        faults.append('diary: %s is not in the calendar' % d)

    tunes = [e for e in cal if e.kind == 'tune']
    for day, text in entries:
        if day is None:
            continue
        for m in re.finditer(r'came out (\w+) weeks ago', text):
            weeks = NUMBER_WORDS.get(m.group(1))
            age = [(day - d).days for n, d in issues.items() if d < day]
            if weeks is None or not any(abs(a - 7 * weeks) <= 3 for a in age):
                faults.append('diary %s: no issue came out %s weeks before' % (day, m.group(1)))
        for title in sorted({e.name.rsplit(' ', 1)[0] for e in tunes}):
            m = re.search(r'\b(first|second|third|fourth) "%s"|"?%s"?,? version (\w+)'
                          % (title, title), text)
            if not m:
                continue  # named, not played
            on_day = [e for e in tunes if e.first == day and e.name.startswith(title + ' ')]
            if not on_day:
                faults.append('diary %s: a version of "%s" is played, the calendar has none that day'
                              % (day, title))
                continue
            version = int(on_day[0].name.rsplit(' ', 1)[1])
            if NUMBER_WORDS.get(m.group(1) or m.group(2)) != version:
                faults.append('diary %s: "%s" should be version %d' % (day, title, version))
    played = {e.first for e in tunes if e.name.startswith('Tea Time ')}
    for d in sorted(played - {d for d, t in entries if d and 'Tea Time' in t}):
        faults.append('diary: the calendar has a "Tea Time" on %s, the diary does not' % d)
    m = re.search(r'versions of "Tea Time" \.+ (\d+)', article_text(source_dir, 15))
    if not m or int(m.group(1)) != len(played):
        faults.append('diary: the numbers should count %d versions of "Tea Time"' % len(played))


def third_weekend(d, month):
    saturday = d - datetime.timedelta(days=(d.weekday() - 5) % 7)
    return saturday.month == month and 15 <= saturday.day <= 21


def easter(year):
    a, b, c = year % 19, year // 100, year % 100
    d, e = b // 4, b % 4
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = c // 4, c % 4
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month = (h + l - 7 * m + 114) // 31
    return datetime.date(year, month, (h + l - 7 * m + 114) % 31 + 1)


def when_holds(when, party):
    """Whether the party calendar's "when" describes the party's days."""
    days = list(party.days())
    if when == 'Easter weekend':
        return easter(party.first.year) in days
    m = re.fullmatch(r'(early|late)? ?(%s)' % '|'.join(MONTHS), when)
    if m:
        month = MONTHS.index(m.group(2)) + 1
        if any(d.month != month for d in days):
            return False
        return {'early': days[0].day <= 10, 'late': days[0].day >= 20}.get(m.group(1), True)
    m = re.fullmatch(r'third weekend of (%s)' % '|'.join(MONTHS), when)
    if m:
        return third_weekend(days[0], MONTHS.index(m.group(1)) + 1)
    if when == 'between the holidays':
        return all(d.month == 12 and d.day > 25 for d in days)
    return False


def check_party_table(source_dir, cal, faults):
    """Each row of the party calendar (article 7) says when a party of the
    year of issue five falls, as the calendar has it."""
    year = next(e.first.year for e in cal if e.kind == 'issue' and e.name == 'Zindo #05')
    rows = []
    for line in article_pages(source_dir, 7)[0]:
        cells = [c.strip() for c in line.split('│')]
        if len(cells) == 5 and cells[1] != 'Party':
            if cells[1]:
                rows.append([cells[1], cells[2]])
            elif rows:
                rows[-1][1] = (rows[-1][1] + ' ' + cells[2]).strip()
    if not rows:
        faults.append('party calendar: no table')
    parties = [e for e in cal if e.kind == 'party' and e.first.year == year]
    for name, when in rows:
        found = [p for p in parties if p.name == name or p.name == '%s %02d' % (name, year % 100)]
        if len(found) != 1:
            faults.append('party calendar: %s is not a party of %d in the calendar' % (name, year))
        elif not when_holds(when, found[0]):
            faults.append('party calendar: %s is not "%s" (%s)' % (name, when, found[0].first))
    for p in parties:
        if not any(p.name in (n, '%s %02d' % (n, year % 100)) for n, _ in rows):
            faults.append('party calendar: %s is missing' % p.name)


def check_dates(source_dir, cal, faults):
    """Every day an article names by its date is a day of the calendar, and
    the weekday named with it is that day's."""
    known = set()
    for e in cal:
        if e.first:
            known.update(e.days())
    years = sorted({d.year for d in known})
    for number in range(1, 43):
        text = article_text(source_dir, number)
        for m in DATE.finditer(text):
            days = [d for d in resolve(int(m.group(2)), m.group(3), years) if d in known
                    and (not m.group(1) or WEEKDAYS[d.weekday()] == m.group(1))]
            if number != 15 and len(days) != 1:
                faults.append('article %d: "%s" is %s in the calendar'
                              % (number, m.group(0), 'no day' if not days else 'more than one day'))
                # a weekday that does not fit leaves no day: named above
        for m in re.finditer(r'\b([A-Z][a-z]+(?: [A-Z][a-z]+)*) (9\d)\b', text):
            name = '%s %s' % (m.group(1), m.group(2))
            if m.group(1) != 'Zindo' and not any(e.kind == 'party' and e.name == name for e in cal):
                faults.append('article %d: %s is not a party in the calendar' % (number, name))


def check_people(source_dir, cal, faults):
    """The bylines are the calendar's writers, the contacts page lists the
    crew, the title credits name only the crew."""
    crew = [e.name for e in cal if e.kind == 'crew']
    writers = {int(e.when): e.name for e in cal if e.kind == 'by'}
    for number in range(1, 43):
        head = ' '.join(article_pages(source_dir, number)[0][:2])
        m = re.search(r'(?:by|talks to) ([A-Z][a-z]+)\b', head)
        said = m.group(1) if m and (m.group(1) in crew or m.group(1) in writers.values()) else None
        m2 = re.search(r'\b([A-Z][a-z]+) talks to', head)
        if m2:
            said = m2.group(1)
        if said != writers.get(number):
            faults.append('article %d: its byline names %s, the calendar %s'
                          % (number, said, writers.get(number)))
    listed = [m.group(1) for line in article_pages(source_dir, 8)[0]
              for m in [re.fullmatch(r'\s+([A-Z][a-z]+) \.{3,} .*', line)] if m]
    if listed != crew:
        faults.append('contacts: the crew is %s, the calendar has %s' % (listed, crew))
    title = open('%s/issue/title.txt' % source_dir, encoding='utf-8').read()
    for page in title.split('@page'):
        if 'CREDITS' in page:
            for line in page.split('\n'):
                line = line.strip()
                if line and line[0].isupper() and not line.startswith('──'):
                    for name in re.split(r'\s*\band\b\s*', line):
                        if name and name not in crew:
                            faults.append('title credits: %s is not of the crew' % name)


def check_contacts(source_dir, cal, faults):
    """The board's number wherever it is printed, and the postal address on
    the contacts page, are the calendar's."""
    phones = {e.name: e.note for e in cal if e.kind == 'phone'}
    for number in range(1, 43):
        for m in re.finditer(r'\b555-\d{4}\b', article_text(source_dir, number)):
            if m.group(0) not in phones.values():
                faults.append('article %d: %s is not a number in the calendar' % (number, m.group(0)))
    contacts = article_text(source_dir, 8)
    for board, phone in phones.items():
        if board not in contacts or phone not in contacts:
            faults.append('contacts: %s and its number %s are missing' % (board, phone))
    page = '\n'.join(article_pages(source_dir, 8)[0])
    position = 0
    for line in [e.note for e in cal if e.kind == 'address']:
        found = re.search(r'│ %s\s+│' % re.escape(line), page[position:])
        if not found:
            faults.append('contacts: the address line "%s" is missing or out of order' % line)
        else:
            position += found.end()


def main():
    source_dir = sys.argv[1]
    faults = []
    cal = read_calendar('%s/issue/calendar.txt' % source_dir, faults)
    checks = [check_diary, check_party_table, check_dates, check_people, check_contacts]
    failed = 0
    for check in checks:
        before = len(faults)
        check(source_dir, cal, faults)
        if len(faults) > before:
            failed += 1
        print('%s: %s' % (check.__name__, 'FAILED' if len(faults) > before else 'agrees with the calendar'))
    for f in faults:
        print('  ' + f)
    print('%d passed, %d failed' % (len(checks) - failed, failed))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
