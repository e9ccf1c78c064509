#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVariantList>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "domain/messages/entities/message_narrow_entity.h"
#include "domain/messages/entities/picked_file.h"
#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/real_time_events/entities/connection_entity.h"
#include "domain/real_time_events/entities/event_entity.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "features/chat/conversation_messages_model.h"
#include "features/chat/conversation_state.h"

class CancelToken;
class FilePickerService;
class MultiPollingService;

// What the direct or group and the channel conversation holders share: the loaded messages
// and their paging, the live events that change them, read marks, uploads, the edit of a
// message and mention suggestions. A holder serves every conversation opened in the program's
// run; each opening starts a new generation, and an answer for an earlier generation, or for
// an organization that is no longer the selected one, is dropped.
class ChatCubitMixin : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(ConversationMessagesModel* messages READ messagesModel CONSTANT)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY pagingChanged)
    Q_PROPERTY(bool isFoundOldestMessage READ isFoundOldestMessage NOTIFY pagingChanged)
    Q_PROPERTY(bool isFoundNewestMessage READ isFoundNewestMessage NOTIFY pagingChanged)
    Q_PROPERTY(bool isMessagePending READ isMessagePending NOTIFY messagePendingChanged)
    Q_PROPERTY(int uploadCount READ uploadCount NOTIFY uploadsChanged)
    // The attachments of the composer in order, one map each: localId, filename, extension,
    // size, isImage, path ("" when none), isUploading, sentBytes, totalBytes (-1 when not
    // known), url ("" while uploading).
    Q_PROPERTY(QVariantList uploads READ uploadsForView NOTIFY uploadsChanged)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY uploadsChanged)
    Q_PROPERTY(QString uploadFileError READ uploadFileError NOTIFY uploadsChanged)
    Q_PROPERTY(QString uploadFileErrorName READ uploadFileErrorName NOTIFY uploadsChanged)
    Q_PROPERTY(bool isEdited READ isEdited NOTIFY editChanged)
    // The links kept from the message under edit: name, extension, url, isImage.
    Q_PROPERTY(QVariantList editingAttachments READ editingAttachmentsForView NOTIFY editChanged)
    Q_PROPERTY(bool showMentionPopup READ showMentionPopup NOTIFY mentionsChanged)
    Q_PROPERTY(bool isSuggestionsPending READ isSuggestionsPending NOTIFY mentionsChanged)
    Q_PROPERTY(int suggestedMentionsCount READ suggestedMentionsCount NOTIFY mentionsChanged)
    Q_PROPERTY(QVariantList filteredSuggestedMentions READ filteredSuggestedMentionsList NOTIFY
                   mentionsChanged)
    // Where the conversation's first page is: the screen shows placeholders, an error, "no
    // messages" or the list from it.
    Q_PROPERTY(FirstPage firstPage READ firstPage NOTIFY firstPageChanged)
    // The oldest unread message as the server found it for a conversation opened without
    // knowing where its unread messages begin; -1 when it was known, or nothing is unread.
    Q_PROPERTY(double unreadStartId READ unreadStartId NOTIFY unreadStartChanged)

public:
    struct CommonDependencies {
        std::shared_ptr<MultiPollingService> multiPollingService;
        std::shared_ptr<GetMessagesUseCase> getMessages;
        std::shared_ptr<UpdateMessagesFlagsUseCase> updateMessagesFlags;
        std::shared_ptr<UploadFileUseCase> uploadFile;
        std::shared_ptr<UpdateMessageUseCase> updateMessage;
        std::shared_ptr<GetUsersUseCase> getUsers;
        std::shared_ptr<FilePickerService> filePicker;
    };

    enum class FirstPage { loading, failed, loaded };
    Q_ENUM(FirstPage)

    static constexpr int pageSize = 25;
    static constexpr int catchUpSize = 5000;
    static constexpr int markAsReadDelayMs = 500;

    ~ChatCubitMixin() override;

    ConversationMessagesModel* messagesModel() const { return m_model; }
    bool isLoadingMore() const { return common().isLoadingMore; }
    bool isFoundOldestMessage() const { return common().isFoundOldestMessage; }
    bool isFoundNewestMessage() const { return common().isFoundNewestMessage; }
    bool isMessagePending() const { return common().isMessagePending; }
    int uploadCount() const { return int(common().uploadedFiles.size()); }
    QVariantList uploadsForView() const;
    bool isUploading() const;
    QVariantList editingAttachmentsForView() const;
    QString uploadFileError() const { return common().uploadFileError.value_or(QString()); }
    QString uploadFileErrorName() const { return common().uploadFileErrorName.value_or(QString()); }
    bool isEdited() const { return common().isEdited; }
    FirstPage firstPage() const { return m_firstPage; }
    // The conversation can take a message: it knows where a message goes (the channel has
    // loaded; the members of a direct conversation are known).
    bool canSendMessages() const { return narrow().has_value(); }
    double unreadStartId() const { return m_unreadStartId ? double(*m_unreadStartId) : -1; }
    bool showMentionPopup() const { return common().showMentionPopup; }
    bool isSuggestionsPending() const { return common().isSuggestionsPending; }
    int suggestedMentionsCount() const { return int(common().suggestedMentions.size()); }
    // The users offered, in order, for the mention popup: {userId, fullName, avatarUrl, email}.
    QVariantList filteredSuggestedMentionsList() const;

    // Paging of the open conversation. A page is not started while another is loading.
    QCoro::Task<> loadMorePrevMessages();
    QCoro::Task<> loadMoreNextMessages();
    Q_INVOKABLE void requestPrevMessages();
    Q_INVOKABLE void requestNextMessages();
    // After the window resumed: what the conversation missed while the selected organization's
    // connection was down (nothing while it runs); see catchUp.
    QCoro::Task<> getUnreadMessages();
    Q_INVOKABLE void requestUnreadMessages();
    // A conversation whose first page failed loads again, from what is missing (a channel's
    // record, a conversation's members) to the first page at the same message. Nothing happens
    // unless the first page failed; placeholders show meanwhile. The organization's connection
    // becoming active again after it was down retries too.
    Q_INVOKABLE void retry();
    // What reached the server after the newest loaded message: one page forward from it, merged
    // by id (a loaded copy stays, the events keep it current), marking nothing read. When the
    // page does not reach the newest message the list pages on as it does when scrolled. Only
    // for a conversation whose newest messages are loaded; a call while one runs makes it run
    // once more. It runs by itself when a new queue of the conversation's organization becomes
    // active after its first page was asked for.
    QCoro::Task<> catchUp();

    Q_INVOKABLE void setIsMessagePending(bool pending);
    Q_INVOKABLE void clearUploadFileError();

    // Read marks: the message is read here at once; the ids go to the server in one request
    // markAsReadDelayMs after the last mark. A failed request keeps its ids for the next one.
    Q_INVOKABLE void scheduleMarkAsReadCommon(double messageId);

    // Uploads of the composer: each file gets its entry at once and uploads in parallel.
    // Files with an image name are left out; the first failure of an upload reaches the caller.
    QCoro::Task<> uploadFilesCommon(QList<PickedFile> droppedFiles);
    // The same for the files chosen in the file chooser; nothing when it is cancelled.
    QCoro::Task<> uploadFilesCommon();
    // Images as file records, or as paths and bytes, or those chosen in the image chooser.
    // Failures show through uploadFileError only.
    QCoro::Task<> uploadImagesCommon(QList<PickedFile> droppedPlatformImages);
    QCoro::Task<> uploadImagesCommon(QList<PickedImage> droppedImages);
    QCoro::Task<> uploadImagesCommon();
    // The attach menu's two entries.
    Q_INVOKABLE void pickAndUploadFiles();
    Q_INVOKABLE void pickAndUploadImages();
    // Files dropped on the conversation (a drop's addresses): the other files are uploaded,
    // then the images; what has neither a local path nor bytes is skipped.
    QCoro::Task<> uploadDroppedFiles(QList<PickedFile> dropped);
    Q_INVOKABLE void uploadDropped(const QList<QUrl>& urls);
    // A drop as the view hands it over, its read formats by type (see isDropFormatRead): local
    // files, and a picture the drag carries as bytes, go to the uploads as above. When part of
    // the drop cannot be taken (text, an address without content), the snackbar says so.
    Q_INVOKABLE void uploadDroppedData(const QVariantMap& formats);
    // Whether the view hands the format of a drop on (isDropFormatRead).
    Q_INVOKABLE bool readsDropFormat(const QString& mimeType) const;
    // Pasted or otherwise gathered files, each by the extension rule to the image or the file
    // upload, without waiting for them.
    void uploadEach(const QList<PickedFile>& files);
    Q_INVOKABLE void cancelUploadCommon(const QString& localId);
    Q_INVOKABLE void removeUploadedFileCommon(const QString& localId);

    // The upload links of a message's Markdown that stand on lines of their own.
    static QList<EditingAttachment> parseAttachments(const QString& text);
    // The Markdown of a message as the composer edits it: without those lines, else unchanged.
    static QString editableText(const QString& markdown);
    // The link of an attachment, its name's brackets escaped.
    static QString attachmentLink(const QString& name, const QString& url);

    // The edit of a message: its attachments from its Markdown. The uploads of the message
    // being written wait meanwhile and come back when the edit is saved or cancelled.
    Q_INVOKABLE void setUploadedFiles(const QString& rawMarkdown);
    void removeEditingAttachment(const EditingAttachment& attachment);
    Q_INVOKABLE void removeEditingAttachmentAt(int index);
    QCoro::Task<> updateMessage(QString text, qint64 messageId);
    Q_INVOKABLE void cancelEdit();

    // Mention suggestions for the composer.
    QCoro::Task<> getMentionSuggestions(QString query);
    Q_INVOKABLE void requestMentionSuggestions(const QString& query);
    Q_INVOKABLE void setShowMentionPopup(bool show);

    // Sends the text, with the finished uploads unless told otherwise, into the open
    // conversation. A message that cannot leave (MessageNotSent), a refusal or a failure of the
    // connection is rethrown.
    virtual QCoro::Task<> sendToConversation(QString text, bool withUploads = true) = 0;
    // A call's meeting link: sent alone, the composer's uploads stay for the next message. A
    // refusal shows in the page's snackbar.
    Q_INVOKABLE void sendCallLink(const QString& link);

    // The event handlers, public for the holders' subscriptions.
    void onUpdateMessageEvents(const UpdateMessageEventEntity& event);
    void onDeleteMessageEvents(const DeleteMessageEventEntity& event);
    void onReactionEvents(const ReactionEventEntity& event);
    void onMessageFlagsEvents(const UpdateMessageFlagsEventEntity& event);

    // Stops the event subscriptions; the pending read marks still go out.
    Q_INVOKABLE void close();

Q_SIGNALS:
    // Any change of the state; the groups below tell which.
    void stateChanged();
    void pagingChanged();
    void messagePendingChanged();
    void uploadsChanged();
    void editChanged();
    void mentionsChanged();
    void firstPageChanged();
    void unreadStartChanged();

protected:
    ChatCubitMixin(CommonDependencies dependencies, QObject* parent);

    // The host's state, seen as the shared part.
    virtual ConversationState& common() = 0;
    const ConversationState& common() const { return const_cast<ChatCubitMixin*>(this)->common(); }
    // The narrow of the open conversation; none while nothing is open.
    virtual std::optional<QList<MessageNarrowEntity>> narrow() const = 0;
    // The priority list of mention suggestions.
    virtual QList<qint64> getChannelMembers() const = 0;
    // What retry() loads again; the first page at firstPageAnchor() last.
    virtual QCoro::Task<> reload() = 0;
    // The message the last first page was asked at; none: the first unread one when it was
    // opened (firstPageOpening()), else the newest.
    std::optional<qint64> firstPageAnchor() const { return m_firstPageAnchor; }
    bool firstPageOpening() const { return m_firstPageOpening; }
    // A new message of the open conversation's organization: whether it belongs here.
    virtual bool belongsHere(const MessageEntity& message) const = 0;
    // Loaded messages moved to another topic or channel (already applied to them).
    virtual void onMessagesMoved(const UpdateMessageEventEntity& event) { Q_UNUSED(event) }

    // Called by the host once its state exists: makes the message model and subscribes to the
    // event hub (the typing events too when `typing`).
    void start(bool typing);
    virtual void onTypingEvents(const TypingEventEntity& event) { Q_UNUSED(event) }
    void onMessageEvents(const MessageEventEntity& event);

    // A new conversation: the messages and paging marks go, uploads are cancelled, the edit
    // and the suggestions shown are cleared; a new generation starts.
    void beginOpening();
    int generation() const { return m_generation; }
    std::optional<qint64> openOrganizationId() const { return m_organizationId; }
    bool isCurrent(int generation) const;
    // Events apply only for the organization the conversation was opened in, while selected.
    bool isOwnEvent(const EventEntity& event) const;

    // The first page: at the message given (25 before and after it); without one, when
    // opening, at the server's oldest unread message (the same; the newest when nothing is
    // unread), else the newest 25. Returns the page merged, or none when it was dropped or
    // failed.
    QCoro::Task<std::optional<QList<MessageEntity>>> loadFirstPage(
        std::optional<qint64> firstMessageId, bool opening = false);

    MessagesRequestEntity pageRequest(MessageAnchor anchor, int before, int after,
                                      bool includeAnchor) const;
    void updateBounds();
    void setPaging(std::optional<bool> loadingMore, std::optional<bool> foundOldest,
                   std::optional<bool> foundNewest);
    void notifyUploads();
    // The content of a new message: the uploads' links, then the text as typed. The links of
    // an edit never go into a new message.
    static QString newMessageContent(const QList<UploadedFileEntity>& uploads, const QString& text);
    // Sends a new message with the finished uploads' links before the text, marking the send
    // pending meanwhile. The finished uploads leave the list when the send starts, so uploads
    // finishing meanwhile stay for the next message, and come back to their places when the
    // send fails. A send while another runs throws MessageNotSent at once. Every failure
    // reaches the caller, so that nothing the message held is dropped as if it had left;
    // `where` names the sender in the log.
    QCoro::Task<> sendNewMessage(std::shared_ptr<SendMessageUseCase> send,
                                 SendMessageRequestEntity request, QString text, const char* where,
                                 bool withUploads = true);
    void notifyEdit();
    void notifyMentions();

    CommonDependencies m_common;
    ConversationMessagesModel* m_model = nullptr;

private:
    QCoro::Task<> sendMarkAsReadCommon();
    void onApplicationState(Qt::ApplicationState state);
    QCoro::Task<> uploadSingleFileCommon(QString localId, PickedFile file, UploadFileType type);
    QString enqueueUpload(const PickedFile& file, UploadFileType type);
    // Takes the finished uploads out of the list, in order.
    QList<UploadedFileEntity> takeFinishedUploads();
    // Puts taken uploads back where they were in `order` (the local ids before the take);
    // entries added since stay after them.
    void restoreUploads(const QStringList& order, const QList<UploadedFileEntity>& taken);
    // Removes the temporary folder of a pasted file once its upload no longer needs it.
    void releaseTemporaryFolder(const QString& localId);
    void releaseAllTemporaryFolders();
    // Lends the views the bytes of each image upload held in memory, for its tile's preview,
    // and takes back what no upload holds any more.
    void syncPreviews();
    void replaceUpload(const QString& localId, const ConversationUpload& upload);
    void cancelAllUploads();
    void setFirstPage(FirstPage page);
    // The open conversation's organization: down, then active again, retries a failed first
    // page; a new queue catches a loaded conversation up.
    void followConnection(const ConnectionEntity& status);
    void setUnreadStart(std::optional<qint64> id);
    // Puts back the uploads that waited while a message was edited.
    void endEdit();
    // The edited message: its kept attachments, the edit's uploads, then the text.
    QString editedContent(const QString& text) const;

    QList<QMetaObject::Connection> m_subscriptions;
    QHash<QString, std::shared_ptr<CancelToken>> m_uploadCancelTokens;
    // The folders made for pasted files, by the local id of their upload.
    QHash<QString, QString> m_temporaryFolders;
    // The preview addresses of the image uploads held in memory, by local id.
    QHash<QString, QString> m_previews;
    bool m_sending = false;
    QTimer m_markAsReadTimer;
    // The organization the pending read marks belong to.
    std::optional<qint64> m_pendingReadOrganizationId;
    int m_markAsReadFailures = 0;
    int m_generation = 0;
    // Counts the conversations opened: a send's uploads go back unless another one opened.
    int m_opening = 0;
    std::optional<qint64> m_organizationId;
    // Organizations whose connection reported inactive and has not been active since.
    QSet<qint64> m_organizationsDown;
    std::optional<qint64> m_firstPageAnchor;
    bool m_firstPageOpening = false;
    // All users per organization, for mentions; only the latest query's answer is shown.
    QHash<qint64, QList<UserEntity>> m_mentionUsers;
    int m_mentionQuery = 0;
    FirstPage m_firstPage = FirstPage::loading;
    // A first page is on its way; a new queue that becomes active meanwhile sets
    // m_catchUpAfterFirstPage, and the page, once merged, is followed by a catch-up.
    bool m_firstPageInFlight = false;
    bool m_catchUpAfterFirstPage = false;
    // The queue that was active when the first page was asked for: its report asks for nothing.
    std::optional<QString> m_firstPageQueue;
    bool m_catchingUp = false;
    bool m_catchUpAgain = false;
    Qt::ApplicationState m_applicationState = Qt::ApplicationActive;
    std::optional<qint64> m_unreadStartId;
    // The composer's uploads from before an edit started; they come back when it ends.
    std::optional<QList<ConversationUpload>> m_uploadsBeforeEdit;
    // The Markdown of the message being edited, as the server gave it.
    std::optional<QString> m_editSource;
};
