#pragma once

// A model with the kernel's services for the tests of the model-level operations, and a
// recorder of the notifications those operations post.

#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace modeltest
{

class ModelOpsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orlend::model::InitializeModelKernel();
        m_model = std::make_unique<orlend::model::CTarvioModel>();
        orlend::model::SetCurrentModel(m_model.get());
    }
    void TearDown() override
    {
        m_model->GetUndoManager()->Reset();
        m_model.reset();
        orlend::model::SetCurrentModel(nullptr);
    }
    orlend::model::CTarvioModel& Model() { return *m_model; }

    std::unique_ptr<orlend::model::CTarvioModel> m_model;
};

// Records (name, data) of the named notifications.
class NotificationLog : public orlend::IObserver
{
public:
    explicit NotificationLog(const char* name) { GetNotificationCenter().AddObserver(name, this); }
    ~NotificationLog() override { GetNotificationCenter().RemoveObserver(this); }
    NotificationLog(const NotificationLog&) = delete;
    NotificationLog& operator=(const NotificationLog&) = delete;
    void OnNotification(const char* name, void* data) override { m_seen.emplace_back(name, data); }
    std::vector<std::pair<std::string, void*>> m_seen;
};

} // namespace modeltest
