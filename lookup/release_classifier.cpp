/*
 * Turns a version text into a kind, a version and a name by searching it for patterns, and into a
 * numeric revision for development builds. The first word picks one of two branches, each of which
 * tries its narrower pattern first. The fields of one result are filled step by step, so an error
 * leaves those already set.
 */
#include "lookup/release_classifier.h"

#include "lookup/unit_RevisionLookup.h"
#include "platform/text_rules.h"

namespace {

// "r987" gives "987".
std::string WithoutLeadingR(const std::string& revisionWord) {
    return revisionWord.substr(1);
}

void ClassifyDevelopmentBuild(const std::string& versionText, ReleaseClassification& result) {
    TLocalRelease& release = result.Release;
    std::string branchBuild;
    std::string revisionWord;
    // Tried before the plain pattern, which would match these texts too and lose the branch name.
    // "Development r987-mybranch" matches as "r987-mybranch" and gives version "987", revision 987
    // and name "mybranch".
    if (RegExprMatch("r[0-9]+-.+", versionText, branchBuild)) {
        RegExprMatch("r[0-9]+", branchBuild, revisionWord);
        release.ReleaseVersion = WithoutLeadingR(revisionWord);
        // When the number is too large this throws after ReleaseVersion is set but before
        // ReleaseKind is, so only the digits survive.
        result.Revision = text::ToInteger(release.ReleaseVersion);
        release.ReleaseKind = "branch nightly";
        release.ReleaseName = branchBuild.substr(branchBuild.find('-') + 1);
    } else if (RegExprMatch("r[0-9]+", versionText, revisionWord)) {
        release.ReleaseVersion = WithoutLeadingR(revisionWord);
        result.Revision = text::ToInteger(release.ReleaseVersion);
        release.ReleaseKind = "nightly";
    }
}

void ClassifyOtherRelease(const std::string& versionText, TLocalRelease& release) {
    std::string dottedNumber;
    // The leftmost number counts: "Pack 1.4.2 build 7" is stable with version "1.4.2".
    if (RegExprMatch("([0-9]+\\.)*[0-9]+", versionText, dottedNumber)) {
        release.ReleaseKind = "stable";
        release.ReleaseVersion = dottedNumber;
    } else {
        release.ReleaseKind = "community pack";
        release.ReleaseName = versionText;
        release.ReleaseVersion = versionText;
    }
}

} // namespace

ReleaseClassification ClassifyRelease(const std::string& versionText) {
    ReleaseClassification result;
    try {
        result.Release.ReleasePlatform = "windows";
        if (text::StartsWith(versionText, "Development")) {
            ClassifyDevelopmentBuild(versionText, result);
        } else {
            ClassifyOtherRelease(versionText, result.Release);
        }
    } catch (...) {
        // A revision too large for 32 bits, or anything else that went wrong, means no revision.
        result.Revision = -1;
    }
    return result;
}
