# Shared by the scripts (sourced): the number of build and test jobs, TAVRO_JOBS or every core.
tavro_jobs() {
    local jobs="${TAVRO_JOBS:-$(nproc)}"
    if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
        echo "$(basename "$0"): TAVRO_JOBS must be a number of jobs above 0, not \"$jobs\"" >&2
        return 1
    fi
    echo "$jobs"
}
