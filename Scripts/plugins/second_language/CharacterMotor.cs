using VemtaEngine;

// The example's walking, jumping character: reads the camera-relative input (its own, or what the
// network fed it), turns and speeds up smoothly, jumps, wall-jumps when allowed, and moves through
// the character controller on the same object.
public class CharacterMotor : MonoBehaviour
{
    const int kCollidedSides = 1;
    const int kCollidedBelow = 4;
    const float kRadiansPerDegree = (float)(System.Math.PI / 180.0);

    public float walkSpeed = 3.0f;
    public float trotSpeed = 4.0f;
    public float runSpeed = 6.0f;
    public float inAirControlAcceleration = 3.0f;
    public float jumpHeight = 0.5f;
    public float extraJumpHeight = 2.5f;
    public float gravity = 20.0f;
    public float controlledDescentGravity = 2.0f;
    public float speedSmoothing = 10.0f;
    public float rotateSpeed = 500.0f;
    public float trotAfterSeconds = 3.0f;
    public bool canJump = true;
    public bool canControlDescent = true;
    public bool canWallJump = false;
    public float jumpRepeatTime = 0.05f;
    public float wallJumpTimeout = 0.15f;
    public float jumpTimeout = 0.15f;
    public float groundedTimeout = 0.25f;

    float lockCameraTimer;
    Vector3 moveDirection = Vector3.zero;
    float verticalSpeed;
    float moveSpeed;
    int collisionFlags;
    bool jumping;
    bool jumpingReachedApex;
    bool movingBack;
    bool isMoving;
    float walkTimeStart;
    float lastJumpButtonTime = -10.0f;
    float lastJumpTime = -1.0f;
    Vector3 wallJumpContactNormal;
    float lastJumpStartHeight;
    float touchWallJumpTime = -1.0f;
    Vector3 inAirVelocity = Vector3.zero;
    float lastGroundedTime;
    public float horizontalInput;
    public float verticalInput;
    public bool jumpButton;
    public bool isControllable = true;

    // What a network input sender received for this character.
    public void SetNetworkInput(float horizontal, float vertical, bool jump)
    {
        horizontalInput = horizontal;
        verticalInput = vertical;
        jumpButton = jump;
    }

    void Update()
    {
        float now = Time.time;
        float deltaTime = Time.deltaTime;
        if (!isControllable ? jumpButton : Input.GetButtonDown(GameNames.Axes.ExampleJump))
            lastJumpButtonTime = now;

        UpdateSmoothedMovementDirection(now, deltaTime);
        ApplyGravity(deltaTime);
        if (canWallJump)
            ApplyWallJump(now);
        ApplyJumping(now);
        Move(now, deltaTime);
    }

    void UpdateSmoothedMovementDirection(float now, float deltaTime)
    {
        bool grounded = IsGrounded();
        Transform view = Camera.main != null ? Camera.main.transform : transform;
        Vector3 forward = view.TransformDirection(Vector3.forward);
        forward.y = 0;
        forward = forward.normalized;
        Vector3 right = new Vector3(forward.z, 0, -forward.x);
        if (isControllable)
        {
            verticalInput = Input.GetAxisRaw(GameNames.Axes.ExampleVertical);
            horizontalInput = Input.GetAxisRaw(GameNames.Axes.ExampleHorizontal);
        }
        movingBack = verticalInput < -0.2f;
        bool wasMoving = isMoving;
        isMoving = Mathf.Abs(horizontalInput) > 0.1f || Mathf.Abs(verticalInput) > 0.1f;
        Vector3 targetDirection = horizontalInput * right + verticalInput * forward;

        if (grounded)
        {
            lockCameraTimer += deltaTime;
            if (isMoving != wasMoving)
                lockCameraTimer = 0.0f;
            if (targetDirection != Vector3.zero)
            {
                if (moveSpeed < walkSpeed * 0.9f && grounded)
                {
                    moveDirection = targetDirection.normalized;
                }
                else
                {
                    moveDirection = Vector3.RotateTowards(moveDirection, targetDirection,
                                                          rotateSpeed * kRadiansPerDegree * deltaTime, 1000);
                    moveDirection = moveDirection.normalized;
                }
            }
            float targetSpeed = Mathf.Min(targetDirection.magnitude, 1.0f);
            if (Input.GetButton(GameNames.Axes.ExampleRun))
                targetSpeed *= runSpeed;
            else if (now - trotAfterSeconds > walkTimeStart)
                targetSpeed *= trotSpeed;
            else
                targetSpeed *= walkSpeed;
            moveSpeed = Mathf.Lerp(moveSpeed, targetSpeed, speedSmoothing * deltaTime);
            if (moveSpeed < walkSpeed * 0.3f)
                walkTimeStart = now;
        }
        else
        {
            if (jumping)
                lockCameraTimer = 0.0f;
            if (isMoving)
                inAirVelocity += targetDirection.normalized * deltaTime * inAirControlAcceleration;
        }
    }

    void ApplyGravity(float deltaTime)
    {
        if (isControllable)
            jumpButton = Input.GetButton(GameNames.Axes.ExampleJump);
        bool controlledDescent = canControlDescent && verticalSpeed <= 0.0f && jumpButton && jumping;
        if (jumping && !jumpingReachedApex && verticalSpeed <= 0.0f)
        {
            jumpingReachedApex = true;
            SendMessage(GameNames.Messages.ExampleJumpApex, SendMessageOptions.DontRequireReceiver);
        }
        bool extraPowerJump = jumping && verticalSpeed > 0.0f && jumpButton &&
                              transform.position.y < lastJumpStartHeight + extraJumpHeight;
        if (controlledDescent)
            verticalSpeed -= controlledDescentGravity * deltaTime;
        else if (!extraPowerJump)
            verticalSpeed = IsGrounded() ? -gravity * 0.2f : verticalSpeed - gravity * deltaTime;
    }

    void ApplyWallJump(float now)
    {
        if (!jumping)
            return;
        if (collisionFlags == kCollidedSides && touchWallJumpTime < 0)
            touchWallJumpTime = now;
        bool mayJump = lastJumpTime + jumpRepeatTime < now;
        if (now < touchWallJumpTime + wallJumpTimeout && lastJumpButtonTime > touchWallJumpTime && mayJump)
        {
            wallJumpContactNormal.y = 0;
            if (wallJumpContactNormal != Vector3.zero)
            {
                moveDirection = wallJumpContactNormal.normalized;
                moveSpeed = Mathf.Clamp(moveSpeed * 1.5f, trotSpeed, runSpeed);
            }
            else
            {
                moveSpeed = 0;
            }
            verticalSpeed = JumpSpeed(jumpHeight);
            DidJump(now);
            SendMessage(GameNames.Messages.ExampleWallJump, SendMessageOptions.DontRequireReceiver);
        }
    }

    void ApplyJumping(float now)
    {
        if (lastJumpTime + jumpRepeatTime > now)
            return;
        if (IsGrounded() && canJump && now < lastJumpButtonTime + jumpTimeout)
        {
            verticalSpeed = JumpSpeed(jumpHeight);
            DidJump(now);
        }
    }

    void Move(float now, float deltaTime)
    {
        Vector3 movement = (moveDirection * moveSpeed + new Vector3(0, verticalSpeed, 0) + inAirVelocity) * deltaTime;
        wallJumpContactNormal = Vector3.zero;
        CharacterController controller = (CharacterController)GetComponent(typeof(CharacterController));
        if (controller == null)
            return;
        collisionFlags = controller.Move(movement);
        if (IsGrounded())
        {
            if (moveDirection != Vector3.zero)
                transform.rotation = Quaternion.LookRotation(moveDirection);
            lastGroundedTime = now;
            inAirVelocity = Vector3.zero;
            if (jumping)
            {
                jumping = false;
                SendMessage(GameNames.Messages.ExampleLanded, SendMessageOptions.DontRequireReceiver);
            }
        }
        else
        {
            Vector3 horizontal = movement;
            horizontal.y = 0;
            if (horizontal.magnitude > 0.001f)
                transform.rotation = Quaternion.LookRotation(horizontal);
        }
    }

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        if (hit.moveDirection.y > 0.01f)
            return;
        wallJumpContactNormal = hit.normal;
    }

    float JumpSpeed(float height)
    {
        return Mathf.Sqrt(2 * height * gravity);
    }

    void DidJump(float now)
    {
        jumping = true;
        jumpingReachedApex = false;
        lastJumpTime = now;
        lastJumpStartHeight = transform.position.y;
        touchWallJumpTime = -1;
        lastJumpButtonTime = -10;
    }

    public void SuperJump(float height)
    {
        verticalSpeed = JumpSpeed(height);
        collisionFlags = 0;
        DidJump(Time.time);
    }

    public void SuperJump(float height, Vector3 jumpVelocity)
    {
        verticalSpeed = JumpSpeed(height);
        inAirVelocity = jumpVelocity;
        collisionFlags = 0;
        DidJump(Time.time);
    }

    public float GetSpeed() { return moveSpeed; }
    public bool IsJumping() { return jumping; }
    public bool IsGrounded() { return (collisionFlags & kCollidedBelow) != 0; }
    public Vector3 GetDirection() { return moveDirection; }
    public bool IsMovingBackwards() { return movingBack; }
    public float GetLockCameraTimer() { return lockCameraTimer; }
    public float GetLean() { return 0.0f; }
    public bool HasJumpReachedApex() { return jumpingReachedApex; }
    public bool IsGroundedWithTimeout() { return lastGroundedTime + groundedTimeout > Time.time; }
    public bool IsControlledDescent() { return canControlDescent && verticalSpeed <= 0.0f && jumpButton && jumping; }

    public void Reset()
    {
        gameObject.tag = GameNames.Tags.ExampleReset;
    }

    public static void Main()
    {
    }
}
