// version.library built with a table that lacks the maker's id.
#include "version_fixture.h"
#include <string>

namespace {

class MissingId : public VersionTest {};

TEST_F(MissingId, AMissingIdGivesAQuestionMark) {
    EXPECT_STREQ(v_->GetMakerString(), "?");
    EXPECT_STREQ(v_->GetLocMakerString(), "?");
    EXPECT_STREQ(v_->GetReleaseString(), VERSION_RELEASE_TEXT) << "the records before it are found";
    EXPECT_STREQ(v_->GetNoticeString(), VERSION_NOTICE_TEXT);
}

} // namespace
