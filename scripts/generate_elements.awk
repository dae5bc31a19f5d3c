# Writes a source of `records` element sets (10,000 unless given) whose fields
# range widely: names of every length with bytes above 127, epochs and rates
# of both signs, exponents of every digit, small and large eccentricities,
# mean motions below and above 10, CR LF and LF line ends, and now and then a
# line whose checksum digit is wrong or a line that is no element line. The
# same seed gives the same bytes.
#
#   LC_ALL=C awk -v records=10000 [-v seed=N] -f scripts/generate_elements.awk
BEGIN {
  if (records == "") records = 10000
  state = seed == "" ? 20261231 : seed
  split("OSCAR|Fox|KESTREL-\351\350|\200\377 RAW|sat with a long name  |A|PICO \344\366\374|" \
        "ISS (ZARYA)|  LEADING|TAB\tNAME|BEACON", names, "|")
  nameCount = 11
  for (i = 1; i <= records; ++i) record(i)
}

# The next value of a Lehmer generator, from 0 to n - 1; every product stays
# exact in a double.
function draw(n) {
  state = (state * 48271) % 2147483647
  return state % n
}

function sign() { return draw(4) == 0 ? "-" : (draw(3) == 0 ? "+" : " ") }

function checksum(line,    sum, k, c) {
  sum = 0
  for (k = 1; k <= length(line); ++k) {
    c = substr(line, k, 1)
    if (c ~ /[0-9]/) sum += c
    else if (c == "-") sum += 1
  }
  return sum % 10
}

# A line completed with its checksum digit, now and then a wrong one.
function finished(line,    digit) {
  digit = checksum(line)
  if (draw(40) == 0) digit = (digit + 1 + draw(9)) % 10
  return line digit
}

function record(i,    end, name, one, two, kind, catalogue) {
  end = draw(5) == 0 ? "\n" : "\r\n"
  name = names[1 + draw(nameCount)]
  if (draw(3) == 0) name = name " " i
  catalogue = draw(100000)  # both lines of a set carry it
  one = sprintf("1 %05d%s %02d%03d%-3s %02d%03d.%08d %s.%08d %s%05d%s%d %s%05d%s%d %d %4d",
                catalogue, draw(8) == 0 ? "C" : "U", draw(100), 1 + draw(999),
                substr("ABCDEFGHJK", 1 + draw(10), 1 + draw(3)), draw(100), 1 + draw(366),
                draw(100000000), sign(), draw(100000000) * (draw(3) == 0 ? 0 : 1),
                sign(), draw(100000), draw(2) == 0 ? "-" : "+", draw(10),
                sign(), draw(100000), draw(2) == 0 ? "-" : "+", draw(10), draw(10), draw(10000))
  two = sprintf("2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d",
                catalogue, draw(1800001) / 10000, draw(3600000) / 10000,
                draw(4) == 0 ? draw(100) : draw(10000000), draw(3600000) / 10000,
                draw(3600000) / 10000, draw(5) == 0 ? draw(1000000000) / 1e8 : 10 + draw(700000000) / 1e8,
                draw(100000))
  kind = draw(500)
  if (kind == 0) one = substr(one, 1, 30)                  # cut short
  else if (kind == 1) two = "2" substr(two, 2, 40) "x"      # a stray letter
  printf "%s%s%s%s%s%s", name, end, finished(one), end, finished(two), end
}
