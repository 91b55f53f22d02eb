#pragma once

// Argument keys of the comment, reply and forward upload items, shared by the
// inputs that write the tasks and the lists that patch themselves when they succeed.

namespace comment_upload {
// Comment and reply.
inline constexpr const char* kThreadId = "threadId";
inline constexpr const char* kOuid = "ouid";
inline constexpr const char* kAppId = "appId";
inline constexpr const char* kContent = "content";
inline constexpr const char* kOwnerName = "upload_comment_post_name_key";
inline constexpr const char* kObjectName = "upload_comment_post_obj_name_key";
inline constexpr const char* kTempId = "tempId";
inline constexpr const char* kResultCid = "result_cid";
inline constexpr const char* kFuid = "fuid";
inline constexpr const char* kType = "type";
inline constexpr const char* kId = "id";
inline constexpr const char* kReplyName = "comment_reply_name";
// The name of the input's draft file the text goes back to when the server refuses
// the comment for good (a bare file name in the user's folder).
inline constexpr const char* kDraftName = "comment_draft_name";
// Forward of an item.
inline constexpr const char* kForwardObjectId = "kForwardPost_Int64_Objectid";
inline constexpr const char* kForwardOuid = "kForwardPost_Int64_Ouid";
inline constexpr const char* kForwardAppId = "kForwardPost_Int32_Appid";
inline constexpr const char* kForwardContent = "kForwardPost_Str_Content";
inline constexpr const char* kForwardSourceName = "kForwardPost_Str_SourceName";
inline constexpr const char* kForwardSourceUserName = "kForwardPost_Str_SourcUserNmae";
// Forward of a record.
inline constexpr const char* kRecordId = "kRecordForward_Int64_RecordId";
inline constexpr const char* kRecordContent = "kRecordForward_Str_Content";
inline constexpr const char* kRecordSourceUserName = "kRecordForward_Str_SourceUserNmae";

// Category names.
inline constexpr const char* kCommentCategory = "ZAUploadCommentPost";
inline constexpr const char* kReplyCategory = "ZAUploadCommentReply";
inline constexpr const char* kForwardCategory = "ZAUploadForwardPost";
inline constexpr const char* kRecordForwardCategory = "ZAUploadRecordForward";
}  // namespace comment_upload
