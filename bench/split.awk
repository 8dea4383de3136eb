# The same split as `velquist-split --tag TAG --every X FILE`, in awk, as a reference.
# Usage: mawk -v tag=firstName -v x=1000 -v base=out/big -f split.awk big.yml
BEGIN { needle = tolower(tag) ":"; piece = 1; out = base "_split" piece ".yml"; printf "---\r\n" > out }
{
    sub(/\r$/, "")
    if (index(tolower($0), needle)) {
        if (count == x) {
            close(out); piece++; count = 0
            out = base "_split" piece ".yml"; printf "---\r\n" > out
        }
        count++
    }
    if ($0 != "---") printf "%s\r\n", $0 > out
}
