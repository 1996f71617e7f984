# Prints the record of every test in a CTest LastTest.log that did not pass: its name, command,
# the last `keep` lines of its output and its result, so that the cause of a failure closes the CI
# output.
function flush(    first, i) {
    if (name != "" && !passed) {
        print name
        print command
        first = n > keep ? n - keep + 1 : 1
        if (first > 1) print "[... " first - 1 " lines of output left out ...]"
        for (i = first; i <= n; ++i) print output[i]
        print result
        print ""
    }
    name = command = result = ""
    n = passed = inOutput = 0
}
/^[0-9]+\/[0-9]+ Testing: / { flush(); name = $0; next }
name == "" { next }
/^Command: / && !inOutput { command = $0; next }
/^Output:$/ && !inOutput { inOutput = 1; next }
/^<end of output>$/ { inOutput = 0; next }
inOutput { if ($0 !~ /^-+$/ || n > 0) output[++n] = $0; next }
/^Test Passed\./ { passed = 1 }
/^Test / && !/^Test time/ { result = $0 }
END { flush() }
