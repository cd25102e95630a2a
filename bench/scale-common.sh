# Shared by bench/scale.sh and bench/scale-compare.sh (sourced).

# Median, minimum and maximum of the numbers on standard input, one a line.
median() { sort -n | awk '{v[NR]=$1} END {printf "median %7.1f  min %7.1f  max %7.1f", v[int((NR+1)/2)], v[1], v[NR]}'; }

# Milliseconds of one whole start-up to the first paint, appended to a file.
time_startup() { # bench_startup library_kind file
  local t0; t0=$(date +%s%N)
  XDG_DATA_HOME="$work/xdg-$2" "$1" >/dev/null 2>&1
  echo $((($(date +%s%N) - t0) / 1000000)) >>"$3"
}
