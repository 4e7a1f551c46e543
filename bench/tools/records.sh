# generate_records COUNT FORMAT FILE: deterministic records of the format
# (1 alphanumerical, 2 numerical) for the whole-run benchmarks: realistic
# dips and directions, one bad record in 1000 (a second dip of 95.5), every
# seventh a dip-and-strike record. Sourced by bench/whole_run.sh,
# bench/batch_run.sh, bench/dips_speed.sh and bench/plot_speed.sh.
generate_records() {  # count format file
  awk -v n="$1" -v fmt="$2" 'BEGIN {
    seed = 12345
    srand(seed)
    print "'"'"'generated field data'"'"'"
    print "'"'"'dipa1'"'"' '"'"'dipdir1'"'"' '"'"'dipa2'"'"' '"'"'dipdir2'"'"'"
    split("E N W S", letter, " ")
    for (i = 1; i <= n; i++) {
      d1 = 5 + int(rand() * 800) / 10; d2 = 5 + int(rand() * 800) / 10
      if (i % 1000 == 0) d2 = 95.5
      if (fmt == 1) {
        a = int(rand() * 4) + 1; b = (a % 2) + 1 + 2 * int(rand() * 2)
        if (i % 7 == 0) printf "%.1f '"'"'%s'"'"' %.1f '"'"'A'"'"'\n", d1, letter[a], int(rand() * 3600) / 10
        else printf "%.1f '"'"'%s'"'"' %.1f '"'"'%s'"'"'\n", d1, letter[a], d2, letter[b]
      } else {
        t1 = int(rand() * 3600) / 10; t2 = t1 + 20 + int(rand() * 1400) / 10
        if (i % 7 == 0) printf "%.1f %.1f 0 %.1f\n", d1, t1, t2
        else printf "%.1f %.1f %.1f %.1f\n", d1, t1, d2, t2
      }
    }
  }' > "$3"
}

# generate_sets COUNT FILE: numerical dip-and-strike records of planes in
# three sets and a scatter (strikes 40, 128, 285 dipping 78, 62, 18; 10% of
# them spread widely), for korvanplot's whole runs: korvandelix's results of
# them are what bench/whole_run.sh and bench/plot_speed.sh draw.
generate_sets() {  # count file
  awk -v n="$1" 'BEGIN {
    srand(4242)
    print "'"'"'generated fracture sets'"'"'"
    print "'"'"'dipa1'"'"' '"'"'dipdir1'"'"' '"'"'dipa2'"'"' '"'"'dipdir2'"'"'"
    split("40 128 285 0", ms, " "); split("78 62 18 45", md, " "); split("6 9 5 60", sd, " ")
    for (i = 1; i <= n; i++) {
      u = rand(); k = u < 0.4 ? 1 : u < 0.7 ? 2 : u < 0.9 ? 3 : 4
      g1 = sqrt(-2 * log(1 - rand())) * cos(6.283185307 * rand())
      g2 = sqrt(-2 * log(1 - rand())) * cos(6.283185307 * rand())
      s = ms[k] + g1 * sd[k]; d = md[k] + g2 * sd[k] / 2
      if (d < 0) d = -d; if (d > 90) d = 180 - d
      s = s - 360 * int(s / 360); if (s < 0) s += 360
      printf "%.1f %.1f 0 %.1f\n", d, s + 90, s
    }
  }' > "$2"
}
