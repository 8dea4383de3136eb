# Writes YAML records, each opened by a firstName line, until about `megabytes` MB are written or,
# given `records`, until that many records are written.
# Usage: mawk -v megabytes=200 -f make-yaml.awk > big.yml
#        mawk -v records=123000 -f make-yaml.awk > many.yml
BEGIN {
    srand(7)
    split("Anna Lee John Maria Olu Chen Ines Tomas Yuki Farah", first, " ")
    split("Smith Okafor Novak Garcia Tanaka Haddad Berg Silva", last, " ")
    limit = records > 0 ? -1 : megabytes * 1000000
    for (n = 1; records > 0 ? n <= records : written < limit; n++) {
        f = first[1 + int(rand() * 10)]; l = last[1 + int(rand() * 8)]
        record = "---\nfirstName: " f "\nlastName: " l "\nage: " (18 + int(rand() * 70)) \
                 "\nemail: " tolower(f) "." tolower(l) n "@example.org\naddress:\n  city: Springfield\n" \
                 "  zip: \"" (10000 + int(rand() * 89999)) "\"\ntags: [a, b]\n"
        printf "%s", record
        written += length(record)
    }
}
