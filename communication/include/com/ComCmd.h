#pragma once
// Printer commands: each holds its arguments and its own result object, and
// runs on the link thread against the connection (exec). Created with new by
// the caller and handed over with ComMgr::putCmd.

#include <com/Com.h>
#include <com/ComRet.h>

#include <atomic>
#include <functional>
#include <memory>

namespace com {

class ComCmd {
public:
    virtual ~ComCmd() = default;
    virtual ComRet* exec(Com* com) = 0;
    // Same dynamic class; arguments are not compared.
    virtual bool isSame(ComCmd* other);

    static int defTimeout;
};

class ComGetMachineStatus : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    ComRetMachineStatus ret;
};

class ComGetMaterialBox : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    ComRetMaterialBox ret;
};

class ComGetMachineName : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    ComRetMachineName ret;
};

class ComGetMachineUsage : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    ComRetMachineUsage ret;
};

class ComGetMachineError : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    ComRetMachineError ret;
};

class ComGetMachineSettings : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    ComRetMachineSettings ret;
};

class ComSetMachineName : public ComCmd {
public:
    explicit ComSetMachineName(const QString& name) : name(name) {}
    ComRet* exec(Com* com) override;
    QString name;
    ComRet ret;
};

class ComSavingSettings : public ComCmd {
public:
    explicit ComSavingSettings(const settings_t& settings) : settings(settings) {}
    ComRet* exec(Com* com) override;
    settings_t settings;
    ComRet ret;
};

class ComGetMaterials : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    ComRetMaterials ret;
};

class ComSetMaterials : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    QVector<material_option_t> options;
    ComRet ret;
};

class ComGetPrintHistory : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    int pageNo = 0;
    int pageSize = 0;
    ComRetPrintHistory ret;
};

class ComGetPrintQueue : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    int pageNo = 0;
    int pageSize = 0;
    print_file_state_t state = FILE_STATE_WAITING;
    ComRetPrintQueue ret;
};

class ComGetPrintingInfo : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    ComRetPrintingInfo ret;
};

// The printer's answer is written into the shared record, so the creator and
// every receiver of the result see one object; the task id sent is the
// record's at exec time.
class ComGetPrintFileDetails : public ComCmd {
public:
    ComGetPrintFileDetails(print_file_info_ptr_t& info, const QString& modelId, bool enable);
    ComRet* exec(Com* com) override;
    QString modelId;
    bool enable = false;
    ComRetPrintingInfo ret;
};

class ComSetPrintStatus : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    printing_control_t action = PRINT_PAUSE_CONTINUE;
    ComRet ret;
};

class ComDeleteQueueFile : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    QString modelId;
    ComRet ret;
};

class ComMoveQueueFile : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    int taskIndex = 0;
    print_file_state_t state = FILE_STATE_WAITING;
    move_queue_type_t posType = MOVE_UP;
    ComRet ret;
};

class ComAddQueueFile : public ComCmd {
public:
    explicit ComAddQueueFile(const slice_tsk_info& info) : info(info) {}
    ComRet* exec(Com* com) override;
    slice_tsk_info info;
    ComRet ret;
};

class ComSendFile : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    send_file_info_t info;
    ProgressCallback progress = nullptr;
    void* progressUser = nullptr;
    StatusCallback status = nullptr;
    void* statusUser = nullptr;
    std::shared_ptr<std::atomic<bool>> abortFlag;
    // Asked on the link thread once this file has gone up whole, never after
    // a failure or an abort: the upload to queue next, or null. It goes up
    // without a round through the asking thread, before that thread has even
    // heard of this file's success.
    std::function<ComSendFile*()> then;
    // Held as long as the command: keeps what info.path names there until
    // the link is done with it (a private copy that goes with its owner).
    std::shared_ptr<const void> keep;
    ComRet ret;
};

class ComSendLayerFiles : public ComCmd {
public:
    ComRet* exec(Com* com) override;
    QVector<send_file_info_t> files;
    ProgressCallback progress = nullptr;
    void* progressUser = nullptr;
    StatusCallback status = nullptr;
    void* statusUser = nullptr;
    ComRet ret;
};

} // namespace com
